# The Client's start-up needs none of these DLLs (no key is checked, no page
# opened and no screen reader answered before the window shows), and under Wine
# loading them costs a quarter of an empty window's start and about 5 MB. Their functions are imported lazily,
# through delay-load libraries made here; a function missing from these lists is
# still imported the ordinary way from the system library linked after them.
set(tovi_delay_imports
  "bcrypt.dll|BCryptCloseAlgorithmProvider BCryptCreateHash BCryptDestroyHash BCryptFinishHash BCryptHashData BCryptOpenAlgorithmProvider BCryptImportKeyPair BCryptVerifySignature BCryptDestroyKey"
  # Only the updater loads this, after a check found a setup to verify.
  "wintrust.dll|WinVerifyTrust"
  "crypt32.dll|CryptProtectData CryptUnprotectData CryptQueryObject CryptMsgGetParam CryptMsgClose CertFindCertificateInStore CertFreeCertificateContext CertCloseStore CertNameToStrW"
  "winhttp.dll|WinHttpAddRequestHeaders WinHttpCloseHandle WinHttpConnect WinHttpOpen WinHttpOpenRequest WinHttpQueryDataAvailable WinHttpQueryHeaders WinHttpReadData WinHttpReceiveResponse WinHttpSendRequest WinHttpSetOption WinHttpSetTimeouts WinHttpCrackUrl WinHttpQueryOption WinHttpGetIEProxyConfigForCurrentUser WinHttpQueryAuthSchemes WinHttpSetCredentials"
  "shell32.dll|ShellExecuteW ShellExecuteExW SHGetKnownFolderPath SHGetFolderPathW CommandLineToArgvW SHFileOperationW DragQueryFileW DragQueryPoint DragFinish SHOpenFolderAndSelectItems SHParseDisplayName SHCreateItemFromParsingName"
  # Only a screen reader's question loads these (client/accessible_name.cpp).
  "oleacc.dll|CreateStdAccessibleObject LresultFromObject"
  "ole32.dll|CoInitializeEx CoUninitialize CoCreateInstance CoTaskMemFree"
  "oleaut32.dll|SysAllocStringLen")
set(TOVI_DELAY_LIBS "")
foreach(entry ${tovi_delay_imports})
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 dll)
  list(GET parts 1 functions)
  string(REPLACE " " "\n" functions "${functions}")
  get_filename_component(base ${dll} NAME_WE)
  set(def ${CMAKE_CURRENT_BINARY_DIR}/delay/${base}.def)
  set(lib ${CMAKE_CURRENT_BINARY_DIR}/delay/lib${base}_delay.a)
  file(WRITE ${def} "LIBRARY ${dll}\nEXPORTS\n${functions}\n")
  add_custom_command(OUTPUT ${lib}
    COMMAND ${TOOLCHAIN_PREFIX}-dlltool --input-def ${def} --output-delaylib ${lib} --dllname ${dll}
    DEPENDS ${def} VERBATIM)
  list(APPEND TOVI_DELAY_LIBS ${lib})
endforeach()
add_custom_target(tovi_client_delay_libs DEPENDS ${TOVI_DELAY_LIBS})
