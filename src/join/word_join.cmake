target_sources(quillary_core PRIVATE
  word_join.h word_join.cpp
)
target_sources(quillary_core PRIVATE
  word_session_thread.h word_session_thread.cpp
)
