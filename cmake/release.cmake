# The download address of the published setup, and what a build meant for publishing
# must have. A development build only says what is missing; a release build
# (TOVI_RELEASE) stops here with the reasons, before anything is compiled, so an
# unsigned setup, a signature that dies with its certificate, or a manifest that points
# at no download never leaves the build machine.
option(TOVI_RELEASE "A build meant for publishing: stop when the download address or signing is not ready" OFF)

set(TOVI_SETUP_URL "" CACHE STRING
    "Where the published setup executable is downloaded from (the winget manifest's InstallerUrl); empty: a placeholder")
set(tovi_release_problems "")
if(TOVI_SETUP_URL STREQUAL "" OR TOVI_SETUP_URL MATCHES "^https://example\\.invalid/")
  # Empty in the cache: the placeholder of this version, as a plain variable over the
  # cache entry, so a new version in project() changes it in an existing build folder too.
  if(TOVI_SETUP_URL STREQUAL "")
    set(TOVI_SETUP_URL "https://example.invalid/tovi.hub/${PROJECT_VERSION}/tovi.hub-setup.exe")
  endif()
  if(TOVI_RELEASE)
    list(APPEND tovi_release_problems
         "TOVI_SETUP_URL is the placeholder ${TOVI_SETUP_URL}: set the address the setup is published at")
  else()
    message(STATUS "tovi.hub: the winget manifest's InstallerUrl is a placeholder; set TOVI_SETUP_URL before publishing")
  endif()
endif()

if(TOVI_RELEASE)
  # TOVI_SIGNING and the signing settings come from cmake/signing.cmake, included before.
  if(NOT TOVI_SIGNING)
    list(APPEND tovi_release_problems
         "no code-signing certificate: set TOVI_SIGN_PKCS12, or TOVI_SIGN_CERTS with TOVI_SIGN_KEY")
  endif()
  if(NOT TOVI_SIGN_TIMESTAMP_URL)
    list(APPEND tovi_release_problems
         "no timestamp server: set TOVI_SIGN_TIMESTAMP_URL, or the signatures stop being valid when the certificate expires")
  endif()
  if(tovi_release_problems)
    list(JOIN tovi_release_problems "\n  - " tovi_release_text)
    message(FATAL_ERROR "A release build (TOVI_RELEASE=ON) is not ready:\n  - ${tovi_release_text}")
  endif()
  message(STATUS "tovi.hub: a release build, signed and timestamped, published at ${TOVI_SETUP_URL}")
endif()
