#pragma once
// The item types' captions as the editor's insert menus show them. The captions of the
// item registry are German and stay so in documents and files; the menus show them in
// the user-interface language.

#include <QString>

QString ItemCaptionText(const QString &Caption);
