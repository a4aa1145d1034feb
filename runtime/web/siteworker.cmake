# SPDX-License-Identifier: MIT
# Writes the page's service worker into the built site, once every other file
# of it is made: the worker names each of them, and its cache is named after
# their contents, so any change to the site makes a new worker.
#   cmake -DSITE=DIR -DTEMPLATE=runtime/web/sw.js [-DFILES=a;b/c] -P siteworker.cmake
# FILES, the build's list of the site's files: any other file in DIR but the
# worker is one an older build left there (the program had files of its own
# once), and goes, so that it is neither served nor kept offline.
get_filename_component(worker ${TEMPLATE} NAME)
file(GLOB_RECURSE names LIST_DIRECTORIES false RELATIVE ${SITE} ${SITE}/*)
list(REMOVE_ITEM names ${worker})
if(DEFINED FILES)
    foreach(name IN LISTS names)
        list(FIND FILES ${name} made)
        if(made EQUAL -1)
            message(STATUS "Removing ${name} from the site: no longer part of the page")
            file(REMOVE ${SITE}/${name})
        endif()
    endforeach()
    set(names ${FILES})
endif()
list(SORT names)
set(ZANFIRO_SITE_FILES "")
set(digests "")
foreach(name IN LISTS names)
    file(SHA256 ${SITE}/${name} digest)
    string(APPEND digests "${name} ${digest}\n")
    string(APPEND ZANFIRO_SITE_FILES "  '${name}',\n")
endforeach()
string(SHA256 build "${digests}")
string(SUBSTRING ${build} 0 16 ZANFIRO_SITE_BUILD)
# Rewritten only when it changes, so an unchanged site is not a new build.
configure_file(${TEMPLATE} ${SITE}/${worker} @ONLY)
