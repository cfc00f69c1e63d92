# The values built into Kestrune and its package. Each is checked here, before
# anything is generated, and then handed to every file it lands in escaped
# for that file's format: <NAME>_CPP for C++ string literals, <NAME>_XML for
# XML text and attributes, <NAME>_ROFF for manual pages. Debian control
# files (the package's fields, changelog and copyright) have no escapes: the
# checks below keep their values to one line of printable ASCII.

set(KESTRUNE_CONTACT_WEBSITE "https://kestrune.example.org" CACHE STRING
    "Contact web address shown in the Help box: an http or https address")
set(KESTRUNE_CONTACT_EMAIL "support@kestrune.example.org" CACHE STRING
    "Contact e-mail address shown in the Help box")
set(KESTRUNE_SPONSOR_HOST "www.corvell-markets.example.com" CACHE STRING
    "Host of the sponsor's page opened by a click on the banner")
set(KESTRUNE_MAINTAINER "" CACHE STRING
    "Maintainer of the Debian package as 'Name <address>'; empty: Kestrune developers <KESTRUNE_CONTACT_EMAIL>")

# A DNS host name: labels of letters, digits and inner hyphens joined by
# dots, each label at most 63 characters, the whole at most 253.
function(kestrune_is_host_name value result)
  set(label "[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?")
  string(LENGTH "${value}" length)
  set(valid FALSE)
  if("${value}" MATCHES "^${label}(\\.${label})*$" AND length LESS_EQUAL 253)
    set(valid TRUE)
    # Only letters, digits, hyphens and dots are left, so the value splits
    # into a list safely.
    string(REPLACE "." ";" labels "${value}")
    foreach(one IN LISTS labels)
      string(LENGTH "${one}" label_length)
      if(label_length GREATER 63)
        set(valid FALSE)
      endif()
    endforeach()
  endif()
  set(${result} ${valid} PARENT_SCOPE)
endfunction()

# An e-mail address: a dot-atom local part of at most 64 characters (the
# usual characters, without quotes or back quotes) and a host name, at most
# 254 characters in all (what a mail server's path holds).
function(kestrune_is_email_address value result)
  set(atom "[A-Za-z0-9!#$%&*+/=?^_{|}~-]+")
  set(valid FALSE)
  if("${value}" MATCHES "^(${atom}(\\.${atom})*)@([^@]+)$")
    set(domain "${CMAKE_MATCH_3}")
    string(LENGTH "${CMAKE_MATCH_1}" local_length)
    string(LENGTH "${value}" length)
    kestrune_is_host_name("${domain}" domain_valid)
    if(domain_valid AND local_length LESS_EQUAL 64 AND length LESS_EQUAL 254)
      set(valid TRUE)
    endif()
  endif()
  set(${result} ${valid} PARENT_SCOPE)
endfunction()

# An http or https address: scheme, host name, optional port, then an
# optional path, query and fragment of the characters an address may carry
# unencoded (without quotes and ';') and %XX escapes. At most 255
# characters, with at most 63 between two of the places where the manual
# page may break it ('/', '.', '?', '&', '#', '@'): longer, it cannot be laid
# out on an 80-column terminal.
string(REPEAT "[^/.?&#@]" 63 kestrune_longest_unbroken)
function(kestrune_is_web_address value result)
  set(valid FALSE)
  if("${value}" MATCHES "^https?://([^/?#:]+)(:([0-9]+))?([/?#][A-Za-z0-9._~!$&()*+,=:@/?#%-]*)?$")
    set(port "${CMAKE_MATCH_3}")
    set(rest "${CMAKE_MATCH_4}")
    kestrune_is_host_name("${CMAKE_MATCH_1}" host_valid)
    string(REGEX REPLACE "%[0-9A-Fa-f][0-9A-Fa-f]" "" unescaped_rest "${rest}")
    string(LENGTH "${port}" port_length)
    string(LENGTH "${value}" length)
    if(host_valid AND NOT unescaped_rest MATCHES "%" AND port_length LESS_EQUAL 5
       AND length LESS_EQUAL 255 AND NOT value MATCHES "[^/.?&#@]${kestrune_longest_unbroken}"
       AND (port STREQUAL "" OR (port GREATER 0 AND port LESS_EQUAL 65535)))
      set(valid TRUE)
    endif()
  endif()
  set(${result} ${valid} PARENT_SCOPE)
endfunction()

# A person's or a team's name and an address, as Debian's Maintainer field
# takes them: ASCII letters, digits, spaces, '.', '_' and '-' in the name.
function(kestrune_is_named_address value result)
  set(valid FALSE)
  if("${value}" MATCHES "^[A-Za-z0-9]([A-Za-z0-9 ._-]*[A-Za-z0-9.])? <([^<>]+)>$")
    kestrune_is_email_address("${CMAKE_MATCH_2}" valid)
  endif()
  set(${result} ${valid} PARENT_SCOPE)
endfunction()

function(kestrune_require_setting setting check requirement)
  cmake_language(CALL ${check} "${${setting}}" valid)
  if(NOT valid)
    # A value with control characters is not echoed: it would break the
    # message itself.
    set(shown "")
    if("${${setting}}" MATCHES "^[ -~]*$")
      set(shown ", not '${${setting}}'")
    endif()
    message(FATAL_ERROR "${setting} must be ${requirement}${shown}")
  endif()
endfunction()

kestrune_require_setting(KESTRUNE_CONTACT_WEBSITE kestrune_is_web_address
  "an http:// or https:// address such as https://kestrune.example.org/help?lang=en&a=1 (a host name, then only the characters an address carries unencoded, without quotes, ';', '<', '>', spaces or control characters; at most 255 characters, and at most 63 between two of '/', '.', '?', '&', '#', '@')")
kestrune_require_setting(KESTRUNE_CONTACT_EMAIL kestrune_is_email_address
  "an e-mail address such as support+kestrune@example.org (no quotes, ';', '<', '>', spaces or control characters; at most 254 characters)")
kestrune_require_setting(KESTRUNE_SPONSOR_HOST kestrune_is_host_name
  "a host name such as www.example.com: letters, digits, '-' and '.', no scheme, port, path or ';'")
if(KESTRUNE_MAINTAINER STREQUAL "")
  set(KESTRUNE_PACKAGE_MAINTAINER "Kestrune developers <${KESTRUNE_CONTACT_EMAIL}>")
else()
  kestrune_require_setting(KESTRUNE_MAINTAINER kestrune_is_named_address
    "a name and an e-mail address such as 'Kestrune developers <support@example.org>' (ASCII letters, digits, spaces, '.', '_' and '-' in the name)")
  set(KESTRUNE_PACKAGE_MAINTAINER "${KESTRUNE_MAINTAINER}")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/Escaping.cmake)
foreach(setting KESTRUNE_CONTACT_WEBSITE KESTRUNE_CONTACT_EMAIL)
  kestrune_escape_cpp("${${setting}}" ${setting}_CPP)
  kestrune_escape_xml("${${setting}}" ${setting}_XML)
  kestrune_escape_roff("${${setting}}" ${setting}_ROFF)
endforeach()
kestrune_escape_cpp("${KESTRUNE_SPONSOR_HOST}" KESTRUNE_SPONSOR_HOST_CPP)

# The metainfo's screenshot lies under the website, without its query or
# fragment.
string(REGEX REPLACE "[?#].*$" "" website_path "${KESTRUNE_CONTACT_WEBSITE}")
string(REGEX REPLACE "/+$" "" website_path "${website_path}")
kestrune_escape_xml("${website_path}/screenshots/main-window.png" KESTRUNE_SCREENSHOT_URL_XML)
