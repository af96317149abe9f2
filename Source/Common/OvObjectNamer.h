#pragma once
// Names objects a prefix followed by the first number from 1 upwards that no object it
// named still bears ("ToolButton1", "ToolButton2", ...): a number comes free when its
// object is destroyed. Looking the names up among all children instead made a palette
// of thousands of buttons take minutes to show. Objects named by others are not seen:
// the owner names every object of its prefixes through one namer.

#include <QHash>
#include <QObject>
#include <QString>
#include <memory>
#include <set>

class TObjectNamer
{
public:
    TObjectNamer();
    ~TObjectNamer();
    TObjectNamer(const TObjectNamer &) = delete;
    TObjectNamer &operator=(const TObjectNamer &) = delete;

    // Names Object and returns the name.
    QString Name(QObject &Object, const QString &Prefix);

private:
    struct TPrefixNumbers {
        int Highest = 0; // the highest number handed out
        std::set<int> Freed; // numbers below it whose objects are gone
    };

    // Receives the objects' destruction; destroyed with the namer, so that no object
    // outliving it reports to it.
    std::unique_ptr<QObject> FReceiver;
    QHash<QString, TPrefixNumbers> FNumbers;
};
