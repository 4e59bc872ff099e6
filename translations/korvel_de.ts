<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
  <context>
    <name>CommandLine</name>
    <message>
      <location filename="../src/app/command_line.cpp" line="14" />
      <source>Browses directories and CD-ROMs under the long names of their TRANS.TBL tables.</source>
      <translation>Zeigt Verzeichnisse und CD-ROMs unter den langen Namen ihrer TRANS.TBL-Tabellen.</translation>
    </message>
    <message>
      <location filename="../src/app/command_line.cpp" line="18" />
      <source>Displays help on commandline options.</source>
      <translation>Zeigt die Hilfe zu den Befehlszeilenoptionen.</translation>
    </message>
    <message>
      <location filename="../src/app/command_line.cpp" line="20" />
      <source>Displays version information.</source>
      <translation>Zeigt die Versionsinformation.</translation>
    </message>
    <message>
      <location filename="../src/app/command_line.cpp" line="24" />
      <source>The directory to show, or a file to show the directory of.</source>
      <translation>Das anzuzeigende Verzeichnis, oder eine Datei, deren Verzeichnis angezeigt wird.</translation>
    </message>
    <message>
      <location filename="../src/app/command_line.cpp" line="38" />
      <source>
Try 'korvel --help' for more information.
</source>
      <translation>
Mehr dazu mit 'korvel --help'.
</translation>
    </message>
  </context>
  <context>
    <name>CopyFailure</name>
    <message>
      <location filename="../src/transfer/copy_failure.cpp" line="7" />
      <source>Error occurred during copy</source>
      <translation>Beim Kopieren ist ein Fehler aufgetreten</translation>
    </message>
  </context>
  <context>
    <name>FileDetails</name>
    <message>
      <location filename="../src/browse/file_details.cpp" line="34" />
      <source>%1: %2 bytes, last modified on %3</source>
      <translation>%1: %2 Bytes, zuletzt geändert am %3</translation>
    </message>
  </context>
  <context>
    <name>MessageBox</name>
    <message>
      <location filename="../src/window/message_box.cpp" line="25" />
      <source>Dismiss</source>
      <translation>Schließen</translation>
    </message>
    <message>
      <location filename="../src/window/message_box.cpp" line="30" />
      <source>Yes</source>
      <translation>Ja</translation>
    </message>
    <message>
      <location filename="../src/window/message_box.cpp" line="30" />
      <source>No</source>
      <translation>Nein</translation>
    </message>
  </context>
  <context>
    <name>PasteQuestion</name>
    <message>
      <location filename="../src/transfer/paste_question.cpp" line="26" />
      <source>Copy files to %1</source>
      <translation>Dateien nach %1 kopieren</translation>
    </message>
    <message>
      <location filename="../src/transfer/paste_question.cpp" line="42" />
      <source>%1 directories</source>
      <translation>%1 Verzeichnissen</translation>
    </message>
    <message>
      <location filename="../src/transfer/paste_question.cpp" line="44" />
      <source>1 file from %1</source>
      <translation>1 Datei aus %1</translation>
    </message>
    <message>
      <location filename="../src/transfer/paste_question.cpp" line="44" />
      <source>%1 files from %2</source>
      <translation>%1 Dateien aus %2</translation>
    </message>
  </context>
  <context>
    <name>DirectorySource</name>
    <message>
      <location filename="../src/browse/directory_source.cpp" line="161" />
      <source>%1 cannot be read as a disc image: %2</source>
      <translation>%1 kann nicht als CD-Abbild gelesen werden: %2</translation>
    </message>
  </context>
  <context>
    <name>ImageArchive</name>
    <message>
      <location filename="../src/browse/disc_image.cpp" line="197" />
      <source>The image cannot be read.</source>
      <translation>Das Abbild kann nicht gelesen werden.</translation>
    </message>
  </context>
  <context>
    <name>ImageIndex</name>
    <message>
      <location filename="../src/browse/image_index.cpp" line="48" />
      <source>The image's directories lead back into themselves.</source>
      <translation>Die Verzeichnisse des Abbilds führen in sich selbst zurück.</translation>
    </message>
    <message>
      <location filename="../src/browse/image_index.cpp" line="53" />
      <source>The image holds no ISO 9660 directory that can be read.</source>
      <translation>Das Abbild enthält kein lesbares ISO-9660-Verzeichnis.</translation>
    </message>
  </context>
  <context>
    <name>TableEncoding</name>
    <message>
      <location filename="../src/browse/table_file.cpp" line="253" />
      <source>Automatic</source>
      <translation>Automatisch</translation>
    </message>
    <message>
      <location filename="../src/browse/table_file.cpp" line="259" />
      <location filename="../src/browse/table_file.cpp" line="261" />
      <source>Code page %1</source>
      <translation>Codepage %1</translation>
    </message>
  </context>
  <context>
    <name>korvel::Korvel</name>
    <message>
      <location filename="../src/app/window_slots.cpp" line="34" />
      <source>Close All Windows and Exit?</source>
      <translation>Alle Fenster schließen und beenden?</translation>
    </message>
    <message>
      <location filename="../src/app/window_slots.cpp" line="42" />
      <source>Korvel version %1 by Quendal</source>
      <translation>Korvel Version %1 von Quendal</translation>
    </message>
    <message>
      <location filename="../src/app/window_slots.cpp" line="43" />
      <source>About</source>
      <translation>Über</translation>
    </message>
    <message>
      <location filename="../src/transfer/transfer_slots.cpp" line="68" />
      <source>Copying files...</source>
      <translation>Dateien werden kopiert...</translation>
    </message>
    <message>
      <location filename="../src/transfer/transfer_slots.cpp" line="68" />
      <source>Abort Copy</source>
      <translation>Kopieren abbrechen</translation>
    </message>
    <message>
      <location filename="../src/window/korvel.cpp" line="33" />
      <source>File</source>
      <translation>Datei</translation>
    </message>
    <message>
      <location filename="../src/window/korvel.cpp" line="34" />
      <source>New</source>
      <translation>Neu</translation>
    </message>
    <message>
      <location filename="../src/window/korvel.cpp" line="35" />
      <source>Open...</source>
      <translation>Öffnen...</translation>
    </message>
    <message>
      <location filename="../src/window/korvel.cpp" line="36" />
      <source>Refresh</source>
      <translation>Aktualisieren</translation>
    </message>
    <message>
      <location filename="../src/window/korvel.cpp" line="38" />
      <source>Close</source>
      <translation>Schließen</translation>
    </message>
    <message>
      <location filename="../src/window/korvel.cpp" line="40" />
      <source>Quit</source>
      <translation>Beenden</translation>
    </message>
    <message>
      <location filename="../src/window/korvel.cpp" line="42" />
      <source>Edit</source>
      <translation>Bearbeiten</translation>
    </message>
    <message>
      <location filename="../src/window/korvel.cpp" line="43" />
      <source>Copy</source>
      <translation>Kopieren</translation>
    </message>
    <message>
      <location filename="../src/window/korvel.cpp" line="45" />
      <source>Paste</source>
      <translation>Einfügen</translation>
    </message>
    <message>
      <location filename="../src/window/korvel.cpp" line="47" />
      <source>Select All</source>
      <translation>Alles auswählen</translation>
    </message>
    <message>
      <location filename="../src/window/korvel.cpp" line="48" />
      <source>Invert Selection</source>
      <translation>Auswahl umkehren</translation>
    </message>
    <message>
      <location filename="../src/window/korvel.cpp" line="51" />
      <source>View</source>
      <translation>Ansicht</translation>
    </message>
    <message>
      <location filename="../src/window/korvel.cpp" line="52" />
      <source>Sort by Long Name</source>
      <translation>Nach langem Namen sortieren</translation>
    </message>
    <message>
      <location filename="../src/window/korvel.cpp" line="55" />
      <source>Table Encoding</source>
      <translation>Tabellenkodierung</translation>
    </message>
    <message>
      <location filename="../src/window/korvel.cpp" line="68" />
      <source>Help</source>
      <translation>Hilfe</translation>
    </message>
    <message>
      <location filename="../src/window/korvel.cpp" line="69" />
      <source>About...</source>
      <translation>Über...</translation>
    </message>
  </context>
  <context>
    <name>korvel::KorvelData</name>
    <message>
      <location filename="../src/window/korvel_data.cpp" line="46" />
      <source>Directories</source>
      <translation>Verzeichnisse</translation>
    </message>
    <message>
      <location filename="../src/window/korvel_data.cpp" line="47" />
      <source>Files</source>
      <translation>Dateien</translation>
    </message>
  </context>
</TS>