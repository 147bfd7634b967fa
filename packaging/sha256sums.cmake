# Writes SHA256SUMS in the form `sha256sum -c` reads: one "<hash>  <name>" line per file, the
# names relative to the folder that holds the sums, as they stand in the package.
#   cmake -DDIR=<folder> -DFILES=<name>,<name>... -P sha256sums.cmake
string(REPLACE "," ";" names "${FILES}")
set(sums "")
foreach(name IN LISTS names)
  file(SHA256 "${DIR}/${name}" hash)
  string(APPEND sums "${hash}  ${name}\n")
endforeach()
file(WRITE "${DIR}/SHA256SUMS" "${sums}")
