#include "foundation/QualityManager.h"

Platform::Event<QualityManager::Quality> QualityManager::OnQualityChanged;
QualityManager::Quality QualityManager::quality = QualityManager::Quality::Unknown;

QualityManager::Quality QualityManager::GetQuality()
{
    return quality;
}

void QualityManager::SetQuality(Quality level)
{
    if (level == quality)
    {
        return;
    }
    quality = level;
    OnQualityChanged.Raise(level);
}
