#include "settings/tips.h"

#include "settings/settings_file.h"

#include <chrono>
#include <cmath>
#include <random>

int TipCount()
{
    bool converted = false;
    const short count = ReadIniString(QStringLiteral("Tips"), QStringLiteral("Count")).toShort(&converted);
    return converted ? count : 0;
}

int TipNumber(int count, float r)
{
    // The product stays within 16 bits: |count| <= 32768 and r < 1. rint rounds halves to even.
    const float product = float(count) * r;
    const int number = int(std::rint(product));
    return number == 0 ? 1 : number;
}

QString TipText(int number)
{
    const QString text = ReadIniString(QStringLiteral("Tips"), QStringLiteral("Tip%1").arg(number));
    return text.isEmpty() ? TipsErrorText : text;
}

float ClockSeededRandom()
{
    std::mt19937 generator(std::uint32_t(std::chrono::system_clock::now().time_since_epoch().count()));
    // 24 random bits make a float in [0, 1) that can never round up to 1.
    return float(generator() >> 8) * 0x1.0p-24f;
}
