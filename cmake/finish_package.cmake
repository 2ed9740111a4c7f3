# Run by cpack on the staged files before packing: what debhelper would do to them.
set(staged "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")

# strip leaves the compiler's version notes, which the binary does not need.
execute_process(COMMAND "${CPACK_TAVLIK_OBJCOPY}" --remove-section=.comment
                        "${staged}/${CPACK_TAVLIK_GAME}" COMMAND_ERROR_IS_FATAL ANY)

# Manual pages gzipped, with neither name nor time stamp inside (gzip -n), so the same build
# packs the same bytes.
file(GLOB_RECURSE pages "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*.[1-9]")
list(FILTER pages INCLUDE REGEX "/man/man[1-9]/[^/]+$")
foreach(page IN LISTS pages)
  execute_process(COMMAND gzip -9nf "${page}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()

# The package's own changelog, gzipped the same way, and lintian's overrides belong to the
# package alone, so they are added here rather than installed by `cmake --install`.
set(changelog "${staged}/${CPACK_TAVLIK_DOCDIR}/changelog.Debian.gz")
execute_process(COMMAND gzip -9nc "${CPACK_TAVLIK_DIST}/changelog.Debian"
                OUTPUT_FILE "${changelog}" COMMAND_ERROR_IS_FATAL ANY)
set(overrides "${staged}/share/lintian/overrides/${CPACK_PACKAGE_NAME}")
file(MAKE_DIRECTORY "${staged}/share/lintian/overrides")
file(COPY_FILE "${CPACK_TAVLIK_DIST}/lintian-overrides" "${overrides}")
file(CHMOD "${changelog}" "${overrides}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

# Every folder 0755, whatever the umask of the build (files keep the modes installed).
file(GLOB_RECURSE entries LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
file(CHMOD ${entries} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
           GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
