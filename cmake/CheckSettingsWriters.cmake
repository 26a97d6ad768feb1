# cmake -DSRC=<src folder> -P CheckSettingsWriters.cmake
# Fails when code of src/ other than core/zModINI.cpp writes, replaces, copies over or removes the
# program's settings file itself, or opens a settings file through QSettings: two programs share
# that file, and only zModINI's writers hold its writer lock from their read to their rename.
# A line that names the settings file (strINIFile, SettingsFilePath(), ResolveINIFile(),
# "tallybay.ini") must not also call a file-writing routine on it. The registry store
# (platform/system/zModRegistry.cpp) keeps its own file through QSettings and is no settings file.
cmake_minimum_required(VERSION 3.25)
set(names "strINIFile|SettingsFilePath\\(|ResolveINIFile\\(|tallybay\\.ini")
set(writers "WriteFileDurably|ReplaceFileDurably|CopyFileDurably|CopyFileOK|CopyToNewFile|RenameFileOK|KillFile|NewFile|QFile::copy|QFile::rename|QFile::remove|QIODevice::WriteOnly|QIODevice::Append|ofstream|fopen|::open\\(|::rename\\(|::unlink\\(")
include(${CMAKE_CURRENT_LIST_DIR}/SourceLines.cmake)
tb_find_source_lines(${SRC} "${names}" "^core/zModINI\\.cpp$" "${writers}" "" found checked)
tb_find_source_lines(${SRC} "QSettings" "^platform/system/zModRegistry\\." "." "" settings_found settings_checked)
string(APPEND found "${settings_found}")
tb_report_source_lines("${found}" ${checked} "names the settings file"
  "the settings file is written outside core/zModINI.cpp (use WriteINI or DeleteINISection)")
