target_sources(quillary_core PRIVATE
  word_join.h word_join.cpp
)
