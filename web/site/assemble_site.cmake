cmake_policy(VERSION 3.25)
# Puts the static site together in OUTPUT (a folder): the page as index.html with the site's
# head (the manifest, the icon, the worker's registration) in place of its marker, the
# manifest, and the worker, whose cache is named after the page's hash so a new build replaces
# it. The icons are drawn beside these by make_icon.mjs.
file(READ ${PAGE} page)
file(READ ${SOURCE}/head.html head)
string(FIND "${page}" "<!--@SITE_HEAD@-->" marker)
if(marker EQUAL -1)
  message(FATAL_ERROR "${PAGE} has no <!--@SITE_HEAD@--> marker")
endif()
string(REPLACE "<!--@SITE_HEAD@-->" "${head}" page "${page}")
file(WRITE ${OUTPUT}/index.html "${page}")
string(SHA256 version "${page}")
string(SUBSTRING "${version}" 0 16 version)
file(READ ${SOURCE}/service-worker.js worker)
string(REPLACE "@SITE_VERSION@" "${version}" worker "${worker}")
file(WRITE ${OUTPUT}/service-worker.js "${worker}")
configure_file(${SOURCE}/manifest.webmanifest ${OUTPUT}/manifest.webmanifest COPYONLY)
