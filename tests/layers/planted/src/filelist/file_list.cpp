#include "filelist/file_list.h"
#include "join/join_engine.h"
#include "platform/platform.h"
