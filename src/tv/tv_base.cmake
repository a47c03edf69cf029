# The screen-free half of the UI library (objects, collections, streams, string lists,
# FormatStr); included by CMakeLists.txt in this folder.
set(tv_base_sources
  collection.cpp
  formatstr.cpp
  stream.cpp
  stream_types.cpp
  stringlist.cpp
)
