#pragma once
// The item types' captions as the editor's insert menus and the generation messages show
// them. The captions of the item registry are German and stay so in documents and files;
// the user reads them in the user-interface language.

#include <QString>

class TItemBase;

QString ItemCaptionText(const QString &Caption);
// The item's own caption (its info text) when it has one, else its kind's caption in the
// user-interface language.
QString ItemShownCaption(const TItemBase &Item);
