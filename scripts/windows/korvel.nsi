; The Windows installer of Korvel, made by installer.sh beside this from the
; deployed folder (package.sh). It installs for the machine (the default when
; the user may) or for the user alone (/CurrentUser), adds a Start menu entry,
; registers its uninstaller under Add/Remove Programs, and offers "Open with
; Korvel" for disc images as an extra verb: a verb under
; SystemFileAssociations leaves every extension's default program as it was.
; Both the installer and the uninstaller run silently with /S.
;
; Defined by installer.sh: VERSION (0.3.5), VERSION4 (0.3.5.0), SOURCE_DIR
; (the deployed folder), LICENSE_FILE, FILES_NSH (File and Delete lines of the
; deployed files, so that the uninstaller removes only what was installed),
; OUTPUT_FILE.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestDPIAware true

!define PRODUCT Korvel
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define VERB_KEY_NAME "OpenWithKorvel"

!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_INSTDIR "${PRODUCT}"
; Installing again, or uninstalling, finds the folder of the last install.
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallLocation"
!include MultiUser.nsh
!include MUI2.nsh
!include FileFunc.nsh
!include "${FILES_NSH}"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTPUT_FILE}"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION4}"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "${PRODUCT} ${VERSION} Setup"
VIAddVersionKey "LegalCopyright" "GNU General Public License"

!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_LICENSE "${LICENSE_FILE}"
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\korvel.exe"
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "German"

; The verb's text in the context menu, in the installer's language.
LangString VERB_TEXT ${LANG_ENGLISH} "Open with Korvel"
LangString VERB_TEXT ${LANG_GERMAN} "Mit Korvel öffnen"

; The disc image types Korvel opens, each given the extra verb.
!macro FOR_EACH_IMAGE_TYPE MACRO
  !insertmacro ${MACRO} ".iso"
  !insertmacro ${MACRO} ".bin"
  !insertmacro ${MACRO} ".cue"
  !insertmacro ${MACRO} ".img"
  !insertmacro ${MACRO} ".nrg"
  !insertmacro ${MACRO} ".ccd"
  !insertmacro ${MACRO} ".mds"
!macroend

!macro ADD_VERB EXTENSION
  WriteRegStr SHCTX "Software\Classes\SystemFileAssociations\${EXTENSION}\shell\${VERB_KEY_NAME}" "" "Open with Korvel"
  WriteRegStr SHCTX "Software\Classes\SystemFileAssociations\${EXTENSION}\shell\${VERB_KEY_NAME}" "Icon" "$INSTDIR\korvel.exe"
  WriteRegStr SHCTX "Software\Classes\SystemFileAssociations\${EXTENSION}\shell\${VERB_KEY_NAME}\command" "" '"$INSTDIR\korvel.exe" "%1"'
!macroend

!macro REMOVE_VERB EXTENSION
  DeleteRegKey SHCTX "Software\Classes\SystemFileAssociations\${EXTENSION}\shell\${VERB_KEY_NAME}"
  DeleteRegKey /ifempty SHCTX "Software\Classes\SystemFileAssociations\${EXTENSION}\shell"
  DeleteRegKey /ifempty SHCTX "Software\Classes\SystemFileAssociations\${EXTENSION}"
!macroend

Function .onInit
  !insertmacro MULTIUSER_INIT
FunctionEnd

Function un.onInit
  !insertmacro MULTIUSER_UNINIT
FunctionEnd

Section "Korvel"
  SetOutPath "$INSTDIR"
  !insertmacro INSTALL_FILES
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\korvel.exe"

  !insertmacro FOR_EACH_IMAGE_TYPE ADD_VERB

  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\korvel.exe"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "The Korvel developers"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Uninstall"
  !insertmacro FOR_EACH_IMAGE_TYPE REMOVE_VERB
  DeleteRegKey /ifempty SHCTX "Software\Classes\SystemFileAssociations"
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  ; Only the files this installer put there: the folder may have been one
  ; the user chose, with files of their own in it.
  !insertmacro UNINSTALL_FILES
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
  ; What the install for the user alone may have been the first to make, if
  ; nothing else has come into it since.
  ${If} $MultiUser.InstallMode == CurrentUser
    RMDir "$LocalAppData\Programs"
    DeleteRegKey /ifempty HKCU "Software\Microsoft\Windows\CurrentVersion\Uninstall"
  ${EndIf}
SectionEnd
