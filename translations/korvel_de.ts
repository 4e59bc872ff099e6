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
      <message>
      <source>Restores the tree at SOURCE into DEST under its long names, without a window.</source>
      <translation>Stellt den Baum unter SOURCE in DEST unter seinen langen Namen wieder her, ohne Fenster.</translation>
    </message>
    <message>
      <source>With --restore: prints where each entry would go, writing nothing.</source>
      <translation>Mit --restore: zeigt, wohin jeder Eintrag käme, ohne zu schreiben.</translation>
    </message>
    <message>
      <source>With --restore: the tree to restore and where to.</source>
      <translation>Mit --restore: der wiederherzustellende Baum und das Ziel.</translation>
    </message>
    <message>
      <source>--restore takes two paths, SOURCE and DEST.</source>
      <translation>--restore braucht zwei Pfade, SOURCE und DEST.</translation>
    </message>
    <message>
      <source>--dry-run goes with --restore.</source>
      <translation>--dry-run gehört zu --restore.</translation>
    </message>
</context>
  <context>
    <name>CopyFailure</name>
    <message>
      <location filename="../src/transfer/copy_failure.cpp" line="7" />
      <source>Error occurred during copy</source>
      <translation>Beim Kopieren ist ein Fehler aufgetreten</translation>
    </message>
    <message>
      <location filename="../src/transfer/copy_failure.cpp" />
      <source>%1: %2</source>
      <translation>%1: %2</translation>
    </message>
    <message>
      <location filename="../src/transfer/copy_failure.cpp" />
      <source>a file of that name exists already</source>
      <translation>eine Datei dieses Namens gibt es schon</translation>
    </message>
    <message>
      <location filename="../src/transfer/copy_failure.cpp" />
      <source>this name is not allowed here</source>
      <translation>dieser Name ist hier nicht erlaubt</translation>
    </message>
    <message>
      <location filename="../src/transfer/copy_failure.cpp" />
      <source>the copy command failed</source>
      <translation>der Kopierbefehl ist fehlgeschlagen</translation>
    </message>
    <message>
      <location filename="../src/transfer/copy_failure.cpp" />
      <source>the copy was aborted</source>
      <translation>das Kopieren wurde abgebrochen</translation>
    </message>
    <message>
      <location filename="../src/transfer/copy_failure.cpp" />
      <source>No space left on device</source>
      <translation>Kein Platz mehr auf dem Gerät</translation>
    </message>
    <message>
      <location filename="../src/transfer/copy_failure.cpp" />
      <source>Permission denied</source>
      <translation>Keine Berechtigung</translation>
    </message>
    <message>
      <location filename="../src/transfer/copy_failure.cpp" />
      <source>No such file or directory</source>
      <translation>Datei oder Verzeichnis nicht gefunden</translation>
    </message>
    <message>
      <location filename="../src/transfer/copy_failure.cpp" />
      <source>Read-only file system</source>
      <translation>Schreibgeschütztes Dateisystem</translation>
    </message>
    <message>
      <location filename="../src/transfer/copy_failure.cpp" />
      <source>File too large</source>
      <translation>Datei zu groß</translation>
    </message>
    <message>
      <location filename="../src/transfer/copy_failure.cpp" />
      <source>Input/output error</source>
      <translation>Ein-/Ausgabefehler</translation>
    </message>
    <message>
      <location filename="../src/transfer/copy_failure.cpp" />
      <source>system error %1</source>
      <translation>Systemfehler %1</translation>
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
      <message>
      <source>1 file</source>
      <translation>1 Datei</translation>
    </message>
    <message>
      <source>%1 files</source>
      <translation>%1 Dateien</translation>
    </message>
    <message>
      <source>1 directory</source>
      <translation>1 Verzeichnis</translation>
    </message>
    <message>
      <source>%1 in %2 from %3</source>
      <translation>%1 in %2 aus %3</translation>
    </message>
</context>
  <context>
    <name>Restore</name>
    <message>
      <source>  %1/%2 files</source>
      <translation>  %1/%2 Dateien</translation>
    </message>
    <message>
      <source>  %1 left</source>
      <translation>  noch %1</translation>
    </message>
    <message>
      <source>korvel: %1: not a directory
</source>
      <translation>korvel: %1: kein Verzeichnis
</translation>
    </message>
    <message>
      <source>korvel: %1: exists and is not a directory
</source>
      <translation>korvel: %1: ist vorhanden und kein Verzeichnis
</translation>
    </message>
    <message>
      <source>korvel: %1: not restored: %2
</source>
      <translation>korvel: %1: nicht wiederhergestellt: %2
</translation>
    </message>
</context>
<context>
    <name>DirectorySource</name>
    <message>
      <location filename="../src/browse/directory_source.cpp" line="161" />
      <source>%1 cannot be read as a disc image: %2</source>
      <translation>%1 kann nicht als CD-Abbild gelesen werden: %2</translation>
    </message>
    <message>
      <source>%1 could be read only in part: %2</source>
      <translation>%1 konnte nur zum Teil gelesen werden: %2</translation>
    </message>
  </context>
  <context>
    <name>ImageIndex</name>
    <message>
      <location filename="../src/browse/image_index.cpp" line="112" />
      <source>It is no regular file.</source>
      <translation>Es ist keine gewöhnliche Datei.</translation>
    </message>
    <message>
      <location filename="../src/browse/image_index.cpp" line="43" />
      <source>Entries left out, whose names are no file names here: %1.</source>
      <translation>Ausgelassene Einträge, deren Namen hier keine Dateinamen sind: %1.</translation>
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
    <name>TreeReport</name>
    <message>
      <source>and %1 more</source>
      <translation>und %1 weitere</translation>
    </message>
    <message>
      <source>symbolic link</source>
      <translation>symbolische Verknüpfung</translation>
    </message>
    <message>
      <source>special file</source>
      <translation>Spezialdatei</translation>
    </message>
    <message>
      <source>directory that could not be read</source>
      <translation>Verzeichnis, das nicht gelesen werden konnte</translation>
    </message>
    <message>
      <source>1 entry was renamed:</source>
      <translation>1 Eintrag wurde umbenannt:</translation>
    </message>
    <message>
      <source>%1 entries were renamed:</source>
      <translation>%1 Einträge wurden umbenannt:</translation>
    </message>
    <message>
      <source>1 entry was not copied:</source>
      <translation>1 Eintrag wurde nicht kopiert:</translation>
    </message>
    <message>
      <source>%1 entries were not copied:</source>
      <translation>%1 Einträge wurden nicht kopiert:</translation>
    </message>
</context>
<context>
    <name>korvel::Korvel</name>
    <message>
      <location filename="../src/transfer/transfer_slots.cpp" />
      <source>Files cannot be pasted into a disc image: it is read only.</source>
      <translation>In ein CD-Abbild kann nichts eingefügt werden: es ist schreibgeschützt.</translation>
    </message>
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
      <message>
      <source>Copy Directory</source>
      <translation>Verzeichnis kopieren</translation>
    </message>
</context>
  <context>
    <name>korvel::PasteRun</name>
    <message>
      <location filename="../src/transfer/paste_run.cpp" />
      <source>Copying files...</source>
      <translation>Dateien werden kopiert...</translation>
    </message>
    <message>
      <location filename="../src/transfer/paste_run.cpp" />
      <source>Abort Copy</source>
      <translation>Kopieren abbrechen</translation>
    </message>
  </context>
  <context>
    <name>korvel::ProgressDialog</name>
    <message>
      <location filename="../src/transfer/progress_dialog.cpp" />
      <source>%1 of %2 files</source>
      <translation>%1 von %2 Dateien</translation>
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