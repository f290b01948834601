#pragma once
// Qt's own texts (file dialogs, message-box buttons) in Korean, whatever
// the machine's locale: the catalogue "qtbase_ko" of Qt's translations.
#include <QString>

class QTranslator;

// Where the system keeps Qt's translation catalogues.
QString QtTranslationsDir();

// Loads qtbase_ko from strDir into translator and installs it in the
// application. 0 (nothing installed, nothing said) when the catalogue is
// not there: the program then goes on with Qt's English texts.
int LoadQtKoreanTranslations(QTranslator& translator, const QString& strDir);
