# cmake -DSRC=<src folder> -P CheckQueueWriters.cmake
# Fails when code of src/ other than the handheld folder's class and the install queue
# (platform/hotsync/HandheldFolder.*, platform/hotsync/HotSyncRoot.*, and SyncNames.*, which only
# says where the folder lies) reaches a user's install
# folder itself: every write there must hold the root's queue lock, which InstallQueue takes, or a
# sync's tidying and install running beside it would fail the write or lose its file. A line that
# only removes the empty folder a failed set-up made (rmdir) writes nothing and is let through.
cmake_minimum_required(VERSION 3.25)
set(names "Kind::Install|InstallFolder\\(|\"/install\"")
include(${CMAKE_CURRENT_LIST_DIR}/SourceLines.cmake)
tb_find_source_lines(${SRC} "${names}" "^platform/hotsync/(HandheldFolder|HotSyncRoot|SyncNames)\\.(h|cpp)$" "." "rmdir\\(" found checked)
tb_report_source_lines("${found}" ${checked} "names the install folder"
  "the install queue is reached outside hotsync::InstallQueue (use InstallQueue, which holds the queue lock)")
