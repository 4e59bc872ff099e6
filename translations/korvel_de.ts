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
      <source>The directory to show, a disc image (.iso, .bin, .img) or a directory inside one (disc.iso/DOCS), or a file to show the directory of.</source>
      <translation>Das anzuzeigende Verzeichnis, ein CD-Abbild (.iso, .bin, .img) oder ein Verzeichnis darin (disc.iso/DOCS), oder eine Datei, deren Verzeichnis angezeigt wird.</translation>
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
      <source>--dry-run, --keep-both and --no-space-check go with --restore.</source>
      <translation>--dry-run, --keep-both und --no-space-check gehören zu --restore.</translation>
    </message>
    <message>
      <location filename="../src/app/command_line.cpp" />
      <source>With --restore: a file whose name a different file has in DEST is restored as &quot;name (2).ext&quot;.</source>
      <translation>Mit --restore: eine Datei, deren Namen in DEST eine andere Datei trägt, wird als „Name (2).ext“ wiederhergestellt.</translation>
    </message>
    <message>
      <location filename="../src/app/command_line.cpp" />
      <source>With --restore: starts even when DEST seems to lack the room.</source>
      <translation>Mit --restore: beginnt auch, wenn in DEST der Platz nicht zu reichen scheint.</translation>
    </message>
    <message>
      <source>Mounts SOURCE read only at the empty directory MOUNTPOINT under the long names --restore gives (Linux, through FUSE); fusermount3 -u MOUNTPOINT unmounts it.</source>
      <translation>Hängt SOURCE schreibgeschützt am leeren Verzeichnis MOUNTPOINT unter den langen Namen ein, die --restore vergibt (Linux, über FUSE); fusermount3 -u MOUNTPOINT hängt es wieder aus.</translation>
    </message>
    <message>
      <source>With --mount: stays in the foreground until unmounted; Ctrl+C unmounts.</source>
      <translation>Mit --mount: bleibt bis zum Aushängen im Vordergrund; Strg+C hängt aus.</translation>
    </message>
    <message>
      <source>With --mount: the empty directory to show SOURCE at.</source>
      <translation>Mit --mount: das leere Verzeichnis, an dem SOURCE erscheint.</translation>
    </message>
    <message>
      <source>--mount takes two paths, SOURCE and MOUNTPOINT.</source>
      <translation>--mount braucht zwei Pfade, SOURCE und MOUNTPOINT.</translation>
    </message>
    <message>
      <source>--mount goes with neither --restore nor --dry-run.</source>
      <translation>--mount gehört weder zu --restore noch zu --dry-run.</translation>
    </message>
    <message>
      <source>--foreground and -o go with --mount.</source>
      <translation>--foreground und -o gehören zu --mount.</translation>
    </message>
    <message>
      <source>With --mount: mount options, separated by commas: allow_other, uid=N, gid=N, umask=M, and any other libfuse takes.</source>
      <translation>Mit --mount: Einhängeoptionen, durch Kommas getrennt: allow_other, uid=N, gid=N, umask=M und jede andere, die libfuse kennt.</translation>
    </message>
    <message>
      <source>--mount: SOURCE and MOUNTPOINT may not be empty.</source>
      <translation>--mount: SOURCE und MOUNTPOINT dürfen nicht leer sein.</translation>
    </message>
    <message>
      <source>--restore: SOURCE and DEST may not be empty.</source>
      <translation>--restore: SOURCE und DEST dürfen nicht leer sein.</translation>
    </message>
    <message>
      <source>korvel: --mount is not available on Windows.
</source>
      <translation>korvel: --mount gibt es unter Windows nicht.
</translation>
    </message>
    <message>
      <source>korvel: --mount is not available in this build, which was made without libfuse3.
</source>
      <translation>korvel: --mount gibt es in diesem Build nicht, er wurde ohne libfuse3 gebaut.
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
      <message>
      <location filename="../src/transfer/copy_failure.cpp" />
      <source>changed while it was copied</source>
      <translation>hat sich beim Kopieren geändert</translation>
    </message>
    <message>
      <location filename="../src/transfer/copy_failure.cpp" />
      <source>a different file of that name exists</source>
      <translation>eine andere Datei dieses Namens ist schon vorhanden</translation>
    </message>
    <message>
      <location filename="../src/transfer/copy_failure.cpp" />
      <source>%1 has %2 MB free; the copy needs %3 MB</source>
      <translation>%1 hat %2 MB frei; die Kopie braucht %3 MB</translation>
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
    <message>
      <location filename="../src/transfer/restore.cpp" />
      <source>korvel: interrupted: %1 of %2 files restored; run the same command again to finish
</source>
      <translation>korvel: unterbrochen: %1 von %2 Dateien wiederhergestellt; denselben Befehl noch einmal ausführen, um fertig zu werden
</translation>
    </message>
</context>
<context>
    <name>MountTree</name>
    <message>
      <source>%1: not a directory</source>
      <translation>%1: kein Verzeichnis</translation>
    </message>
  </context>
  <context>
    <name>FuseMount</name>
    <message>
      <source>%1: a mount there has ended without being unmounted; run fusermount3 -u %2 first</source>
      <translation>%1: eine Einhängung dort ist beendet, ohne ausgehängt zu sein; zuerst fusermount3 -u %2 ausführen</translation>
    </message>
    <message>
      <source>%1: does not exist</source>
      <translation>%1: ist nicht vorhanden</translation>
    </message>
    <message>
      <source>%1: not a directory</source>
      <translation>%1: kein Verzeichnis</translation>
    </message>
    <message>
      <source>%1: something is mounted there already</source>
      <translation>%1: dort ist schon etwas eingehängt</translation>
    </message>
    <message>
      <source>%1: not an empty directory</source>
      <translation>%1: kein leeres Verzeichnis</translation>
    </message>
    <message>
      <source>FUSE is not available on this system (no /dev/fuse): install fuse3 and load the fuse module</source>
      <translation>FUSE gibt es auf diesem System nicht (kein /dev/fuse): fuse3 installieren und das Modul fuse laden</translation>
    </message>
    <message>
      <source>FUSE is not available on this system (no fusermount3): install fuse3</source>
      <translation>FUSE gibt es auf diesem System nicht (kein fusermount3): fuse3 installieren</translation>
    </message>
    <message>
      <source>%1: lies inside the source %2</source>
      <translation>%1: liegt innerhalb der Quelle %2</translation>
    </message>
    <message>
      <source>FUSE could not be set up</source>
      <translation>FUSE konnte nicht eingerichtet werden</translation>
    </message>
    <message>
      <source>FUSE could not be set up with -o %1</source>
      <translation>FUSE konnte mit -o %1 nicht eingerichtet werden</translation>
    </message>
    <message>
      <source>%1: could not be mounted</source>
      <translation>%1: konnte nicht eingehängt werden</translation>
    </message>
    <message>
      <source>could not go into the background</source>
      <translation>konnte nicht in den Hintergrund gehen</translation>
    </message>
  </context>
<context>
    <name>TreeProblem</name>
    <message>
      <source>does not exist</source>
      <translation>ist nicht vorhanden</translation>
    </message>
    <message>
      <source>not a directory</source>
      <translation>kein Verzeichnis</translation>
    </message>
    <message>
      <source>not a directory, nor a disc image that can be read: %1</source>
      <translation>kein Verzeichnis und kein lesbares CD-Abbild: %1</translation>
    </message>
    <message>
      <source>a link that leads round in a loop</source>
      <translation>eine Verknüpfung, die im Kreis führt</translation>
    </message>
    <message>
      <source>a link that leads nowhere</source>
      <translation>eine Verknüpfung, die ins Leere führt</translation>
    </message>
  </context>
  <context>
    <name>MountOptions</name>
    <message>
      <source>-o %1: not a number of a user or group</source>
      <translation>-o %1: keine Nummer eines Benutzers oder einer Gruppe</translation>
    </message>
    <message>
      <source>-o %1: not an octal mask of permission bits (0 to 777)</source>
      <translation>-o %1: keine oktale Maske von Rechte-Bits (0 bis 777)</translation>
    </message>
    <message>
      <source>-o rw: the mount is read only</source>
      <translation>-o rw: die Einhängung ist schreibgeschützt</translation>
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
    <name>PasteAnswers</name>
    <message>
      <location filename="../src/transfer/paste_answers.cpp" />
      <source>%1 exists already.</source>
      <translation>%1 ist schon vorhanden.</translation>
    </message>
    <message>
      <location filename="../src/transfer/paste_answers.cpp" />
      <source>Skip</source>
      <translation>Überspringen</translation>
    </message>
    <message>
      <location filename="../src/transfer/paste_answers.cpp" />
      <source>Keep Both</source>
      <translation>Beide behalten</translation>
    </message>
    <message>
      <location filename="../src/transfer/paste_answers.cpp" />
      <source>Replace</source>
      <translation>Ersetzen</translation>
    </message>
    <message>
      <location filename="../src/transfer/paste_answers.cpp" />
      <source>Stop</source>
      <translation>Anhalten</translation>
    </message>
    <message>
      <location filename="../src/transfer/paste_answers.cpp" />
      <source>Do the same for the rest of this paste</source>
      <translation>Für den Rest dieses Einfügens genauso verfahren</translation>
    </message>
    <message>
      <location filename="../src/transfer/paste_answers.cpp" />
      <source>%1 cannot be read: %2</source>
      <translation>%1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
      <location filename="../src/transfer/paste_answers.cpp" />
      <source>Skip All</source>
      <translation>Alle überspringen</translation>
    </message>
    <message>
      <location filename="../src/transfer/paste_answers.cpp" />
      <source>Continue</source>
      <translation>Fortfahren</translation>
    </message>
    <message>
      <source>In the destination</source>
      <translation>Im Ziel</translation>
    </message>
    <message>
      <source>Pasted</source>
      <translation>Eingefügt</translation>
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
    <message>
      <location filename="../src/transfer/tree_report.cpp" />
      <source>1 file was skipped:</source>
      <translation>1 Datei wurde übersprungen:</translation>
    </message>
    <message>
      <location filename="../src/transfer/tree_report.cpp" />
      <source>%1 files were skipped:</source>
      <translation>%1 Dateien wurden übersprungen:</translation>
    </message>
    <message>
      <location filename="../src/transfer/tree_report.cpp" />
      <source>%1 already there</source>
      <translation>%1 schon vorhanden</translation>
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
      <source>&amp;File</source>
      <translation>&amp;Datei</translation>
    </message>
    <message>
      <location filename="../src/window/korvel.cpp" line="34" />
      <source>&amp;New</source>
      <translation>&amp;Neu</translation>
    </message>
    <message>
      <location filename="../src/window/korvel.cpp" line="35" />
      <source>&amp;Open...</source>
      <translation>Ö&amp;ffnen...</translation>
    </message>
    <message>
      <location filename="../src/window/korvel.cpp" line="36" />
      <source>&amp;Refresh</source>
      <translation>&amp;Aktualisieren</translation>
    </message>
    <message>
      <location filename="../src/window/korvel.cpp" line="38" />
      <source>&amp;Close</source>
      <translation>&amp;Schließen</translation>
    </message>
    <message>
      <location filename="../src/window/korvel.cpp" line="40" />
      <source>&amp;Quit</source>
      <translation>&amp;Beenden</translation>
    </message>
    <message>
      <location filename="../src/window/korvel.cpp" line="42" />
      <source>&amp;Edit</source>
      <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
      <location filename="../src/window/korvel.cpp" line="43" />
      <source>&amp;Copy</source>
      <translation>&amp;Kopieren</translation>
    </message>
    <message>
      <location filename="../src/window/korvel.cpp" line="45" />
      <source>&amp;Paste</source>
      <translation>&amp;Einfügen</translation>
    </message>
    <message>
      <location filename="../src/window/korvel.cpp" line="47" />
      <source>Select &amp;All</source>
      <translation>&amp;Alles auswählen</translation>
    </message>
    <message>
      <location filename="../src/window/korvel.cpp" line="48" />
      <source>&amp;Invert Selection</source>
      <translation>Auswahl &amp;umkehren</translation>
    </message>
    <message>
      <location filename="../src/window/korvel.cpp" line="51" />
      <source>&amp;View</source>
      <translation>&amp;Ansicht</translation>
    </message>
    <message>
      <location filename="../src/window/korvel.cpp" line="52" />
      <source>&amp;Sort by Long Name</source>
      <translation>Nach langem Namen &amp;sortieren</translation>
    </message>
    <message>
      <location filename="../src/window/korvel.cpp" line="55" />
      <source>Table &amp;Encoding</source>
      <translation>Tabellen&amp;kodierung</translation>
    </message>
    <message>
      <location filename="../src/window/korvel.cpp" line="68" />
      <source>&amp;Help</source>
      <translation>&amp;Hilfe</translation>
    </message>
    <message>
      <location filename="../src/window/korvel.cpp" line="69" />
      <source>&amp;About...</source>
      <translation>Ü&amp;ber...</translation>
    </message>
      <message>
      <source>Copy &amp;Directory</source>
      <translation>&amp;Verzeichnis kopieren</translation>
    </message>
    <message>
      <source>&amp;Open</source>
      <translation>Ö&amp;ffnen</translation>
    </message>
    <message>
      <source>&amp;Filter</source>
      <translation>&amp;Filtern</translation>
    </message>
    <message>
      <source>&amp;Go to Folder...</source>
      <translation>&amp;Gehe zu Ordner...</translation>
    </message>
    <message>
      <source>New &amp;Folder</source>
      <translation>Neuer &amp;Ordner</translation>
    </message>
    <message>
      <source>Open F&amp;ile</source>
      <translation>&amp;Datei öffnen</translation>
    </message>
    <message>
      <source>De&amp;tails</source>
      <translation>De&amp;tails</translation>
    </message>
    <message>
      <source>No application could be started for %1.</source>
      <translation>Für %1 konnte kein Programm gestartet werden.</translation>
    </message>
    <message>
      <source>A folder cannot be made in a disc image: it is read only.</source>
      <translation>In einem CD-Abbild kann kein Ordner angelegt werden: es ist schreibgeschützt.</translation>
    </message>
    <message>
      <source>Name of the new folder:</source>
      <translation>Name des neuen Ordners:</translation>
    </message>
    <message>
      <source>New Folder</source>
      <translation>Neuer Ordner</translation>
    </message>
    <message>
      <source>F&amp;ind...</source>
      <translation>&amp;Suchen...</translation>
    </message>
    <message>
      <source>Select &amp;None</source>
      <translation>&amp;Nichts auswählen</translation>
    </message>
    <message>
      <source>&amp;Go</source>
      <translation>&amp;Gehe zu</translation>
    </message>
    <message>
      <source>&amp;Back</source>
      <translation>&amp;Zurück</translation>
    </message>
    <message>
      <source>&amp;Forward</source>
      <translation>&amp;Vorwärts</translation>
    </message>
    <message>
      <source>&amp;Up</source>
      <translation>&amp;Nach oben</translation>
    </message>
    <message>
      <source>&amp;Keys</source>
      <translation>&amp;Tasten</translation>
    </message>
    <message>
      <source>Open the menus</source>
      <translation>Menüs öffnen</translation>
    </message>
    <message>
      <source>Type a path</source>
      <translation>Pfad eingeben</translation>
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
      <message>
      <source>Filter by long name</source>
      <translation>Nach langem Namen filtern</translation>
    </message>
    <message>
      <source>Path</source>
      <translation>Pfad</translation>
    </message>
    <message>
      <source>Filter</source>
      <translation>Filter</translation>
    </message>
    <message>
      <source>Clear the filter</source>
      <translation>Filter leeren</translation>
    </message>
</context>
  <context>
    <name>korvel::DirectoryView</name>
    <message>
      <source>Name</source>
      <translation>Name</translation>
    </message>
    <message>
      <source>Size</source>
      <translation>Größe</translation>
    </message>
    <message>
      <source>Modified</source>
      <translation>Geändert</translation>
    </message>
    <message>
      <source>Name on Disc</source>
      <translation>Name auf der Disc</translation>
    </message>
</context>
  <context>
    <name>TypedPath</name>
    <message>
      <source>No path was typed.</source>
      <translation>Es wurde kein Pfad eingegeben.</translation>
    </message>
    <message>
      <source>&quot;%1&quot; is not in %2.</source>
      <translation>„%1“ gibt es in %2 nicht.</translation>
    </message>
    <message>
      <source>&quot;%1&quot; is a file, not a directory.</source>
      <translation>„%1“ ist eine Datei, kein Verzeichnis.</translation>
    </message>
    <message>
      <source>&quot;%1&quot; is not a directory.</source>
      <translation>„%1“ ist kein Verzeichnis.</translation>
    </message>
</context>
  <context>
    <name>TemporaryCopies</name>
    <message>
      <source>No temporary folder could be made: %1</source>
      <translation>Es konnte kein temporärer Ordner angelegt werden: %1</translation>
    </message>
  </context>
  <context>
    <name>NewFolder</name>
    <message>
      <source>&quot;%1&quot; cannot be the name of a folder.</source>
      <translation>„%1“ kann nicht der Name eines Ordners sein.</translation>
    </message>
    <message>
      <source>There is already an entry named &quot;%1&quot; here.</source>
      <translation>Hier gibt es schon einen Eintrag namens „%1“.</translation>
    </message>
    <message>
      <source>The folder &quot;%1&quot; could not be made in %2.</source>
      <translation>Der Ordner „%1“ konnte in %2 nicht angelegt werden.</translation>
    </message>
</context>
  <context>
    <name>korvel::FindDialog</name>
    <message>
      <source>Find</source>
      <translation>Suchen</translation>
    </message>
    <message>
      <source>Part of a long name</source>
      <translation>Teil eines langen Namens</translation>
    </message>
    <message>
      <source>&amp;Find</source>
      <translation>&amp;Suchen</translation>
    </message>
    <message>
      <source>&amp;Stop</source>
      <translation>&amp;Anhalten</translation>
    </message>
    <message>
      <source>Looks below %1.</source>
      <translation>Sucht unterhalb von %1.</translation>
    </message>
    <message>
      <source>Searching...</source>
      <translation>Sucht...</translation>
    </message>
    <message numerus="yes">
      <source>Stopped: %n found.</source>
      <translation>
        <numerusform>Angehalten: %n gefunden.</numerusform>
        <numerusform>Angehalten: %n gefunden.</numerusform>
      </translation>
    </message>
    <message numerus="yes">
      <source>Done: %n found.</source>
      <translation>
        <numerusform>Fertig: %n gefunden.</numerusform>
        <numerusform>Fertig: %n gefunden.</numerusform>
      </translation>
    </message>
    <message>
      <source>Text to find</source>
      <translation>Zu suchender Text</translation>
    </message>
    <message>
      <source>Matches</source>
      <translation>Treffer</translation>
    </message>
</context>
  <context>
    <name>korvel::KeysDialog</name>
    <message>
      <source>Keys</source>
      <translation>Tasten</translation>
    </message>
    <message>
      <source>Key</source>
      <translation>Taste</translation>
    </message>
    <message>
      <source>Command</source>
      <translation>Befehl</translation>
    </message>
  </context>
  <context>
    <name>KeyRows</name>
    <message>
      <source>Return, double-click</source>
      <translation>Eingabetaste, Doppelklick</translation>
    </message>
    <message>
      <source>Enter a directory, or show a file's details</source>
      <translation>Ein Verzeichnis öffnen oder die Angaben einer Datei zeigen</translation>
    </message>
    <message>
      <source>Click, Space</source>
      <translation>Klick, Leertaste</translation>
    </message>
    <message>
      <source>Select a file, or deselect it</source>
      <translation>Eine Datei auswählen oder abwählen</translation>
    </message>
    <message>
      <source>Shift+click</source>
      <translation>Umschalt+Klick</translation>
    </message>
    <message>
      <source>Select the files from the one clicked last</source>
      <translation>Die Dateien ab der zuletzt angeklickten auswählen</translation>
    </message>
    <message>
      <source>Typing a name</source>
      <translation>Einen Namen tippen</translation>
    </message>
    <message>
      <source>Go to the entry it starts</source>
      <translation>Zum Eintrag gehen, der so beginnt</translation>
    </message>
    <message>
      <source>Escape</source>
      <translation>Esc</translation>
    </message>
    <message>
      <source>Clear the filter, or put back the path bar</source>
      <translation>Den Filter leeren oder die Pfadleiste zurücksetzen</translation>
    </message>
  </context>
  <context>
    <name>SelectionSummary</name>
    <message>
      <source>1 file</source>
      <translation>1 Datei</translation>
    </message>
    <message>
      <source>%1 files</source>
      <translation>%1 Dateien</translation>
    </message>
    <message>
      <source>%1, %2 selected (%3)</source>
      <translation>%1, %2 ausgewählt (%3)</translation>
    </message>
    <message>
      <source>%1, %2 selected</source>
      <translation>%1, %2 ausgewählt</translation>
    </message>
  </context>
</TS>