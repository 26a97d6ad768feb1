# cmake -DSRC=<src folder> -P CheckFileReplacers.cmake
# Fails when code of src/ renames one file over another, or writes one by a save-and-rename
# class, anywhere but sys::RenameOver (platform/system/FileReplace.cpp): the file put in place must
# take over the replaced file's owner and permission bits, or a shop folder that several accounts
# share stops being writable for the others after any one of them replaced a file.
# Let through, each because it never puts a file over another one:
#   - a rename with RENAME_NOREPLACE (a copy published under a name nothing has yet);
#   - zModGeneral's RenameFileOK, whose QFile::rename refuses a name that is taken.
cmake_minimum_required(VERSION 3.25)
set(names "::rename\\(|std::rename\\(|filesystem::rename\\(|renameat2?\\(|QFile::rename\\(|\\.rename\\(|QSaveFile")
set(let_through "RENAME_NOREPLACE|return QFile::rename\\(oldPath, newPath\\);")
include(${CMAKE_CURRENT_LIST_DIR}/SourceLines.cmake)
tb_find_source_lines(${SRC} "${names}" "^platform/system/FileReplace\\.cpp$" "." "${let_through}" found checked)
tb_report_source_lines("${found}" ${checked} "renames a file"
  "a file is renamed over another outside sys::RenameOver (use RenameOver or WriteWholeFile, platform/system/FileReplace.h)")
