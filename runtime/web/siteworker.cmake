# SPDX-License-Identifier: MIT
# Writes the page's service worker into the built site, once every other file
# of it is made: the worker names each of them, and its cache is named after
# their contents, so any change to the site makes a new worker.
#   cmake -DSITE=DIR -DTEMPLATE=runtime/web/sw.js -P siteworker.cmake
get_filename_component(worker ${TEMPLATE} NAME)
file(GLOB_RECURSE names LIST_DIRECTORIES false RELATIVE ${SITE} ${SITE}/*)
list(REMOVE_ITEM names ${worker})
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
