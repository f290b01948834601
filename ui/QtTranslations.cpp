/*
 * Looks up where Qt keeps its translations, then loads the Korean base catalogue from there and
 * installs it; the result is 1 only when both steps succeed.
 */
#include "ui/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

QString QtTranslationsDir() { return QLibraryInfo::path(QLibraryInfo::TranslationsPath); }

int LoadQtKoreanTranslations(QTranslator& translator, const QString& strDir)
{
    if (!translator.load(QStringLiteral("qtbase_ko"), strDir)) return 0;
    return QCoreApplication::installTranslator(&translator) ? 1 : 0;
}
