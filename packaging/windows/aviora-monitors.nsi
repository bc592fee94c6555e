; The Windows installer of the AVIORA monitors: Avmoni and Avclnt with the DLLs and Qt plugins
; they load, into Program Files\AVIORA Monitors, with Start-menu entries, a readme and an
; uninstaller that Add/Remove Programs lists. Built by the target windows_installer
; (cmake/AvWindowsInstaller.cmake), which stages the files with `cmake --install` and passes:
;   FILES      an include of the File and Delete lines for every staged file (file_lists.cmake)
;   VERSION    the product's version, FILE_VERSION its four-part form
;   OUTFILE    the setup program to write
; Silent use: setup.exe /S [/D=folder]; Uninstall.exe /S.

; 64-bit: the programs are, and its Program Files and registry are the native ones.
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestDPIAware true

!include "MUI2.nsh"
!include "${FILES}"

!define PRODUCT "AVIORA Monitors"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
; The programs keep their settings and logs in the folder they start in; Program Files is not
; writable by their users, so the Start-menu entries start them in a folder of the public
; documents, one per program, which every user may write.
!define WORK_FOLDER "$DOCUMENTS\${PRODUCT}"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
RequestExecutionLevel admin
BrandingText "${PRODUCT} ${VERSION}"
VIProductVersion "${FILE_VERSION}"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT} ${VERSION} Setup"
VIAddVersionKey /LANG=0 "LegalCopyright" "AVIORA monitors developers"

!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\README.txt"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
; The first is the default; the user's language picks the other.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Japanese"

Function .onInit
    SetShellVarContext all
    SetRegView 64
FunctionEnd

Function un.onInit
    SetShellVarContext all
    SetRegView 64
FunctionEnd

Section "Install"
    !insertmacro AV_INSTALL_FILES
    SetOutPath "$INSTDIR"
    WriteUninstaller "$INSTDIR\Uninstall.exe"

    CreateDirectory "${WORK_FOLDER}\Avmoni"
    CreateDirectory "${WORK_FOLDER}\Avclnt"
    CreateDirectory "$SMPROGRAMS\${PRODUCT}"
    ; A shortcut starts its program in the output path of the moment.
    SetOutPath "${WORK_FOLDER}\Avmoni"
    CreateShortcut "$SMPROGRAMS\${PRODUCT}\Avmoni.lnk" "$INSTDIR\Avmoni.exe" "" \
        "$INSTDIR\Avmoni.exe" 0 SW_SHOWNORMAL "" "AVIORA Server Monitor"
    SetOutPath "${WORK_FOLDER}\Avclnt"
    CreateShortcut "$SMPROGRAMS\${PRODUCT}\Avclnt.lnk" "$INSTDIR\Avclnt.exe" "" \
        "$INSTDIR\Avclnt.exe" 0 SW_SHOWNORMAL "" "AVIORA Client Monitor"
    SetOutPath "$INSTDIR"
    CreateShortcut "$SMPROGRAMS\${PRODUCT}\README.lnk" "$INSTDIR\README.txt"
    CreateShortcut "$SMPROGRAMS\${PRODUCT}\Uninstall ${PRODUCT}.lnk" "$INSTDIR\Uninstall.exe"

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "AVIORA monitors developers"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Avmoni.exe,0"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" ${AV_INSTALLED_KIB}
SectionEnd

Section "Uninstall"
    ; Only what the installer put there: a folder the user chose that held other files keeps
    ; them.
    !insertmacro AV_REMOVE_FILES
    Delete "$INSTDIR\Uninstall.exe"
    RMDir "$INSTDIR"

    Delete "$SMPROGRAMS\${PRODUCT}\Avmoni.lnk"
    Delete "$SMPROGRAMS\${PRODUCT}\Avclnt.lnk"
    Delete "$SMPROGRAMS\${PRODUCT}\README.lnk"
    Delete "$SMPROGRAMS\${PRODUCT}\Uninstall ${PRODUCT}.lnk"
    RMDir "$SMPROGRAMS\${PRODUCT}"
    ; The programs' settings and logs stay; their folders go when empty.
    RMDir "${WORK_FOLDER}\Avmoni"
    RMDir "${WORK_FOLDER}\Avclnt"
    RMDir "${WORK_FOLDER}"

    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
