# cmake -DSRC=<src folder> -P CheckFileMakers.cmake
# Fails when code of src/ makes a folder or a file anywhere but through sys::MakeFolder, MakePath
# and OpenFile (platform/system/NewFiles.cpp): what is made in a shop folder must take the bits of
# the folder it is made in, or the first account that makes a folder or file there (with its
# umask's 755 and 644) shuts the shop's other accounts out of it. Looked for: mkdir and mkpath,
# open(..., O_CREAT), a QFile (or any device) opened to write, QFile::copy (which gives the copy
# its source's bits), QLockFile (which makes its file with the umask's bits), fopen and ofstream.
# Let through, each because it makes nothing past the rule:
#   - a comment line;
#   - O_CREAT handed to sys::OpenFile itself, or to the two openers that end in it: the file
#     layer of the durable writes (FileLayer::Open, zModSafeFile.cpp) and the handheld folder's
#     OpenNoFollow (HandheldFolder.cpp);
#   - the serial port of the cabinet locks (MSComm.cpp), which opens a device, never a file;
#   - the build's own tool that writes the bad-scan sound into the build tree
#     (app/MakeBadScanSound_main.cpp): it never runs in a shop.
cmake_minimum_required(VERSION 3.25)
set(names "mkdir\\(|mkpath\\(|O_CREAT|\\.open\\(.*(WriteOnly|ReadWrite|Append)|QFile::copy\\(|QLockFile|fopen\\(|ofstream")
set(let_through "^ *//|OpenFile\\(|fs\\.Open\\(|OpenNoFollow\\(|sp->open\\(QIODevice::ReadWrite\\)")
include(${CMAKE_CURRENT_LIST_DIR}/SourceLines.cmake)
tb_find_source_lines(${SRC} "${names}" "^(platform/system/NewFiles\\.cpp|app/MakeBadScanSound_main\\.cpp)$" "." "${let_through}"
                     found checked)
tb_report_source_lines("${found}" ${checked} "makes a folder or a file"
  "a folder or file is made outside sys::MakeFolder, MakePath and OpenFile (platform/system/NewFiles.h), so it would take the umask's bits, not its folder's")
