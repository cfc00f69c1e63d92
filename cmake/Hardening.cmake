# The hardening Debian builds its packages with (dpkg-buildflags): stack
# protector and stack clash protection, control-flow protection on x86-64,
# checked libc calls where the compiler optimises, and a read-only
# relocation table bound at start (the programs are position-independent in
# every build). None of it touches the arithmetic flags.

add_compile_options(-fstack-protector-strong)
# Windows probes every large stack allocation itself (__chkstk), and GCC's
# stack clash protection breaks on its unwind tables.
if(NOT WIN32)
  add_compile_options(-fstack-clash-protection)
endif()
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  add_compile_options(-fcf-protection)
endif()
# _FORTIFY_SOURCE needs optimisation, and AddressSanitizer does its own
# checking of the same calls.
if(NOT KESTRUNE_SANITIZE)
  add_compile_options("$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-D_FORTIFY_SOURCE=2>")
endif()
if(WIN32)
  # The C runtime there has no stack protector nor checked calls of its
  # own: they come with GCC's libssp, linked in (every program of ours
  # takes the guard and the failures from platform/windows instead, and
  # libssp only for the checked calls). Windows programs have no
  # relocation table to protect; the linker gives them address-space
  # randomisation and data that cannot run instead.
  add_link_options(-fstack-protector-strong LINKER:--dynamicbase LINKER:--nxcompat LINKER:--high-entropy-va)
else()
  add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()
