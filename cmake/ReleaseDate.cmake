# The release date of this version, KESTRUNE_RELEASE_DATE (YYYY-MM-DD), in
# the forms the files that carry it need:
#   KESTRUNE_RELEASE_DATE_RFC2822  "Tue, 22 Dec 2026 00:00:00 +0000" (changelog)
#   KESTRUNE_RELEASE_MONTH         "December 2026" (manual pages)
if(NOT KESTRUNE_RELEASE_DATE MATCHES "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$")
  message(FATAL_ERROR "KESTRUNE_RELEASE_DATE must be a date as YYYY-MM-DD, not '${KESTRUNE_RELEASE_DATE}'")
endif()
set(year ${CMAKE_MATCH_1})
math(EXPR month "1${CMAKE_MATCH_2} - 100")
math(EXPR day "1${CMAKE_MATCH_3} - 100")

set(month_names January February March April May June July August September October November December)
math(EXPR month_index "${month} - 1")
list(GET month_names ${month_index} month_name)
string(SUBSTRING "${month_name}" 0 3 month_abbreviation)

# Day of the week by Sakamoto's method, 0 for Sunday.
set(month_offsets 0 3 2 5 0 3 5 1 4 6 2 4)
list(GET month_offsets ${month_index} month_offset)
set(y ${year})
if(month LESS 3)
  math(EXPR y "${y} - 1")
endif()
math(EXPR weekday "(${y} + ${y} / 4 - ${y} / 100 + ${y} / 400 + ${month_offset} + ${day}) % 7")
set(weekday_names Sun Mon Tue Wed Thu Fri Sat)
list(GET weekday_names ${weekday} weekday_name)

set(KESTRUNE_RELEASE_DATE_RFC2822 "${weekday_name}, ${day} ${month_abbreviation} ${year} 00:00:00 +0000")
set(KESTRUNE_RELEASE_MONTH "${month_name} ${year}")
