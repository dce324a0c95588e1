// Names in upper case as the engines write them.
#pragma once

#include <QChar>
#include <QString>

namespace ombreval::network {

// The engines read names in Windows-1252 and give each lower-case letter of that page its capital
// (a-z, à-þ but ÷, š œ ž ÿ); every other character stays (ß and µ among them, whose capitals the
// page lacks). Identifiers are compared in upper case by this rule everywhere (UpperCase of
// TagText.h applies it), so that what the front end calls the same name is what the engines call
// the same name, and an element finds its results under its own name.
QChar UpperCaseName(QChar c);
QString UpperCaseName(const QString& text);

}  // namespace ombreval::network
