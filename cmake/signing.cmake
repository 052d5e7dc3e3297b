# Authenticode signing of the shipped executables. With a certificate set, the Client is
# signed right after it is linked, so the setup embeds the signed file (and installs it as
# the Client and as the uninstaller's copy), and the setup is signed after it is linked.
# The key's password is never a cache setting: tools/sign-exe.sh reads it from the
# environment variable TOVI_SIGN_PASSWORD at build time.
set(TOVI_SIGN_PKCS12 "" CACHE FILEPATH "PKCS#12 file with the code-signing certificate, its chain and key")
set(TOVI_SIGN_CERTS "" CACHE FILEPATH "PEM code-signing certificate chain (with TOVI_SIGN_KEY; instead of TOVI_SIGN_PKCS12)")
set(TOVI_SIGN_KEY "" CACHE FILEPATH "PEM private key of TOVI_SIGN_CERTS")
set(TOVI_SIGN_TIMESTAMP_URL "" CACHE STRING "RFC 3161 timestamp server used at signing time; empty signs without a timestamp")
set(TOVI_SIGN_PRODUCT_URL "${TOVI_PURCHASE_URL}" CACHE STRING "The product's address written into the signature")
set(TOVI_SIGN_PRODUCT_NAME "tovi.hub")

set(TOVI_SIGNING OFF)
if(TOVI_SIGN_PKCS12 AND (TOVI_SIGN_CERTS OR TOVI_SIGN_KEY))
  message(FATAL_ERROR "Signing: set either TOVI_SIGN_PKCS12 or TOVI_SIGN_CERTS with TOVI_SIGN_KEY, not both")
elseif(TOVI_SIGN_PKCS12)
  set(tovi_sign_files ${TOVI_SIGN_PKCS12})
  set(tovi_sign_credentials --pkcs12 ${TOVI_SIGN_PKCS12})
elseif(TOVI_SIGN_CERTS OR TOVI_SIGN_KEY)
  if(NOT (TOVI_SIGN_CERTS AND TOVI_SIGN_KEY))
    message(FATAL_ERROR "Signing: TOVI_SIGN_CERTS and TOVI_SIGN_KEY go together")
  endif()
  set(tovi_sign_files ${TOVI_SIGN_CERTS} ${TOVI_SIGN_KEY})
  set(tovi_sign_credentials --certs ${TOVI_SIGN_CERTS} --key ${TOVI_SIGN_KEY})
elseif(TOVI_SIGN_TIMESTAMP_URL)
  message(FATAL_ERROR "Signing: TOVI_SIGN_TIMESTAMP_URL is set but no certificate (TOVI_SIGN_PKCS12, or TOVI_SIGN_CERTS with TOVI_SIGN_KEY)")
endif()

if(tovi_sign_credentials)
  foreach(file ${tovi_sign_files})
    if(NOT EXISTS ${file})
      message(FATAL_ERROR "Signing: no file ${file}")
    endif()
  endforeach()
  if(NOT TOVI_SIGN_PRODUCT_URL)
    message(FATAL_ERROR "Signing: TOVI_SIGN_PRODUCT_URL is empty")
  endif()
  find_program(TOVI_OSSLSIGNCODE osslsigncode REQUIRED)
  set(TOVI_SIGNING ON)
  set(tovi_sign_command ${PROJECT_SOURCE_DIR}/tools/sign-exe.sh ${tovi_sign_credentials}
      --name ${TOVI_SIGN_PRODUCT_NAME} --url ${TOVI_SIGN_PRODUCT_URL})
  if(TOVI_SIGN_TIMESTAMP_URL)
    list(APPEND tovi_sign_command --timestamp ${TOVI_SIGN_TIMESTAMP_URL})
  endif()
  message(STATUS "Signing the Client and the setup with ${tovi_sign_files}")
else()
  set(tovi_sign_command unsigned)
  message(NOTICE "The Client and the setup are built unsigned (no TOVI_SIGN_PKCS12, nor TOVI_SIGN_CERTS with TOVI_SIGN_KEY)")
endif()
# A changed setting (signing turned on or off included) links the executables again, and
# so signs them again or leaves them unsigned; so does a renewed certificate file.
set(tovi_sign_settings_file ${CMAKE_BINARY_DIR}/generated/signing_settings.txt)
file(CONFIGURE OUTPUT ${tovi_sign_settings_file} CONTENT "${tovi_sign_command}\n")

# Signs the executable of `target` in place after every link of it (nothing when unsigned).
function(tovi_sign_after_link target)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${tovi_sign_settings_file} ${tovi_sign_files})
  if(NOT TOVI_SIGNING)
    return()
  endif()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${tovi_sign_command} $<TARGET_FILE:${target}>
    COMMENT "Signing ${target}"
    VERBATIM)
endfunction()
