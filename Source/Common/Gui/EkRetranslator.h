#pragma once
// Texts that follow the user-interface language. A form or frame hands each of its
// text setters to Add, which runs it at once and again on every Retranslate (the
// form's answer to QEvent::LanguageChange). A setter calls tr() itself, so that lupdate
// finds the German text in the code and the translation in force is the one shown.

#include <functional>
#include <vector>

class TEkRetranslator
{
public:
    using TSetter = std::function<void()>;

    // Runs Setter now and on every Retranslate. What it touches must live as long as
    // the retranslator (children of the form that owns it).
    void Add(TSetter Setter);
    void Retranslate() const;

private:
    std::vector<TSetter> FSetters;
};
