# SPDX-License-Identifier: MIT
# Debian's hardening flags (what dpkg-buildflags hands a package build), so a
# plain cmake build yields the same binary the archive would ship.
include_guard(GLOBAL)
include(CheckCXXCompilerFlag)
include(CheckPIESupported)

# Only ELF toolchains: RELRO and immediate binding are ELF notions, and the
# Windows build gets its protections from the PE linker instead. WebAssembly
# has neither, and its C library has no stack-protector guard to link.
set(ZANFIRO_HARDENING_SUPPORTED OFF)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" AND NOT WIN32 AND NOT APPLE AND NOT EMSCRIPTEN)
    set(ZANFIRO_HARDENING_SUPPORTED ON)
    # Makes POSITION_INDEPENDENT_CODE add -pie when linking, not just -fPIE.
    check_pie_supported(LANGUAGES CXX)
    # Newer than bookworm's defaults but on by default from dpkg 1.22; taken
    # only where the compiler and architecture know them. (Control-flow
    # protection only shows in the binary once crt1.o and friends carry it,
    # which bookworm's do not.)
    check_cxx_compiler_flag(-fstack-clash-protection ZANFIRO_HAVE_STACK_CLASH)
    check_cxx_compiler_flag(-fcf-protection ZANFIRO_HAVE_CF_PROTECTION)
endif()

function(zanfiro_harden target)
    if(NOT ZANFIRO_HARDENING_SUPPORTED)
        return()
    endif()
    # ZANFIRO_HARDENED tells the tests whether to expect a hardened binary.
    set_target_properties(${target} PROPERTIES
        POSITION_INDEPENDENT_CODE ON
        ZANFIRO_HARDENED ON)
    target_compile_options(${target} PRIVATE
        -fstack-protector-strong
        -Wformat -Werror=format-security
        $<$<BOOL:${ZANFIRO_HAVE_STACK_CLASH}>:-fstack-clash-protection>
        $<$<BOOL:${ZANFIRO_HAVE_CF_PROTECTION}>:-fcf-protection>
        # Fortify works only when optimising (glibc warns at -O0); the -U
        # avoids a redefinition warning where the compiler predefines it.
        "$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE" OR type STREQUAL "SHARED_LIBRARY")
        target_link_options(${target} PRIVATE "LINKER:-z,relro" "LINKER:-z,now")
    endif()
endfunction()
