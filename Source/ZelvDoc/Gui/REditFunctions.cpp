#include "ZelvDoc/Gui/REditFunctions.h"

#include "Common/EkVisualStyle.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSyntaxHighlighter>
#include <QVBoxLayout>

namespace
{

// The macro language is Pascal-like: "//" and "{ }" / "(* *)" comments, strings in
// single quotes, keywords without regard to case.
class TMacroSyntaxHighlighter : public QSyntaxHighlighter
{
public:
    explicit TMacroSyntaxHighlighter(QTextDocument *Document)
        : QSyntaxHighlighter(Document)
    {
        FKeyword.setForeground(QColor(0, 0, 160));
        FKeyword.setFontWeight(QFont::Bold);
        FComment.setForeground(QColor(0, 128, 0));
        FComment.setFontItalic(true);
        FString.setForeground(QColor(160, 0, 160));
        FNumber.setForeground(QColor(0, 96, 160));
    }

protected:
    void highlightBlock(const QString &Text) override
    {
        static const QRegularExpression keywords(
            QStringLiteral("\\b(and|array|as|begin|case|class|const|constructor|destructor|div|do|downto|"
                           "else|end|except|finally|for|forward|function|if|implementation|in|"
                           "initialization|finalization|interface|is|mod|nil|not|of|or|out|procedure|"
                           "program|raise|record|repeat|shl|shr|then|to|try|type|unit|until|uses|var|"
                           "while|with|xor)\\b"),
            QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression numbers(QStringLiteral("\\b\\d+(\\.\\d+)?([eE][-+]?\\d+)?\\b|\\$[0-9A-Fa-f]+"));
        static const QRegularExpression strings(QStringLiteral("'[^']*'"));
        static const QRegularExpression lineComment(QStringLiteral("//[^\\n]*"));
        for (auto [re, format] : { std::pair { &keywords, &FKeyword }, std::pair { &numbers, &FNumber },
                 std::pair { &strings, &FString }, std::pair { &lineComment, &FComment } })
            for (auto it = re->globalMatch(Text); it.hasNext();) {
                const QRegularExpressionMatch m = it.next();
                setFormat(int(m.capturedStart()), int(m.capturedLength()), *format);
            }
        // Block comments may span lines: state 1 inside "{ }", state 2 inside "(* *)".
        int at = 0;
        int state = previousBlockState() > 0 ? previousBlockState() : 0;
        while (at < Text.size()) {
            if (state == 0) {
                const qsizetype brace = Text.indexOf(QLatin1Char('{'), at);
                const qsizetype paren = Text.indexOf(QStringLiteral("(*"), at);
                if (brace < 0 && paren < 0)
                    break;
                const bool isBrace = paren < 0 || (brace >= 0 && brace < paren);
                at = int(isBrace ? brace : paren);
                state = isBrace ? 1 : 2;
                continue;
            }
            const qsizetype end = state == 1 ? Text.indexOf(QLatin1Char('}'), at)
                                             : Text.indexOf(QStringLiteral("*)"), at);
            const int stop = end < 0 ? int(Text.size()) : int(end) + (state == 1 ? 1 : 2);
            setFormat(at, stop - at, FComment);
            at = stop;
            if (end >= 0)
                state = 0;
        }
        setCurrentBlockState(state);
    }

private:
    QTextCharFormat FKeyword, FComment, FString, FNumber;
};

} // namespace

TFrEditFunctions::TFrEditFunctions(QWidget *parent)
    : TEkFrame(parent)
{
    setObjectName(QStringLiteral("FrEditFunctions"));
    FFldFunctions = new QPlainTextEdit(this);
    FFldFunctions->setObjectName(QStringLiteral("FldFunctions"));
    FFldFunctions->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    FFldFunctions->setLineWrapMode(QPlainTextEdit::NoWrap);
    new TMacroSyntaxHighlighter(FFldFunctions->document());
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(FFldFunctions);
    VisualStyleChanged();
}

TFrEditFunctions::~TFrEditFunctions() = default;

QStringList TFrEditFunctions::Functions() const
{
    const QString text = FFldFunctions->toPlainText();
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

void TFrEditFunctions::SetFunctions(const QStringList &Value)
{
    FFldFunctions->setPlainText(Value.join(QLatin1Char('\n')));
}

void TFrEditFunctions::VisualStyleChanged()
{
    AdjustVisualStyle(FFldFunctions);
}
