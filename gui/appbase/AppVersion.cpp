/*
 * Joins the three version constants with dots, unpadded, as text.
 */
#include "gui/appbase/AppVersion.h"

QString tcAppVersion::Text()
{
    return QStringLiteral("%1.%2.%3").arg(kMajor).arg(kMinor).arg(kBuild);
}
