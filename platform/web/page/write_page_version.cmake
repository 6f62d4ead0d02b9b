# Writes the offline worker with the version of the page: a hash over the
# page's files, so that the worker changes whenever one of them does.
#   cmake -DTEMPLATE=... -DOUTPUT=... -DFILES=a;b;c -P write_page_version.cmake
set(contents "")
foreach(file ${FILES})
  file(SHA256 ${file} hash)
  string(APPEND contents "${hash}")
endforeach()
string(SHA256 version "${contents}")
string(SUBSTRING ${version} 0 16 QUOBBLE_PAGE_VERSION)
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
