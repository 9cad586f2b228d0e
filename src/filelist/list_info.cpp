#include "filelist/list_info.h"

void ShowListInfo(MainWindow &)
{
}
