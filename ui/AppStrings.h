#pragma once
// The string table: the texts the application and its main frame show.
#include <QString>

// The text of a string id; empty for an id the table does not hold.
QString LoadAppString(int nID);

// The n-th line-feed separated field of the document string (130).
QString DocStringField(int nField);
