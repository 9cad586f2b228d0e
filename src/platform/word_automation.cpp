#include "platform/platform.h"
#include "platform/word_automation.h"

std::unique_ptr<WordApplication> QtPlatform::createWordApplication()
{
    return nullptr;
}
