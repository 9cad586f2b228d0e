#pragma once

#include "filelist/file_list.h"
#include "platform/platform.h"
