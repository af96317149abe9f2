#pragma once
// Lets a widget accept files dropped onto it (from a file manager) and reports them
// with the drop point in the widget's coordinates.

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QStringList>
#include <functional>

class QWidget;

class TShCustomDropFiles : public QObject
{
    Q_OBJECT
public:
    using TShDropFilesEvent = std::function<void(TShCustomDropFiles *Sender, QPoint Point)>;

    // A widget owner becomes the drop target.
    explicit TShCustomDropFiles(QObject *Owner = nullptr);
    ~TShCustomDropFiles() override;
    TShCustomDropFiles(const TShCustomDropFiles &) = delete;
    TShCustomDropFiles &operator=(const TShCustomDropFiles &) = delete;

    QWidget *DropTarget() const { return FDropTarget; }
    // The previous target stops accepting files; Value accepts them while Active.
    void SetDropTarget(QWidget *Value);
    bool Active() const { return FActive; }
    void SetActive(bool Value);

    // The files of the last drop, in the order given, with their full names.
    const QStringList &Files() const { return FFiles; }
    int Count() const { return FFiles.size(); }
    // A list of the caller's that receives a copy of every drop (not owned).
    void SetTargetStringList(QStringList *Value) { FTargetStringList = Value; }
    void SetOnDropFiles(TShDropFilesEvent Value) { FOnDropFiles = std::move(Value); }

    // The local files among the URLs of a drag (other URLs are no files).
    static QStringList LocalFiles(const QList<QUrl> &Urls);

Q_SIGNALS:
    void DropFiles(QPoint Point);

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void Install();
    void Remove();

    bool FActive = true;
    QPointer<QWidget> FDropTarget;
    QStringList FFiles;
    QStringList *FTargetStringList = nullptr;
    TShDropFilesEvent FOnDropFiles;
};

class TShDropFiles : public TShCustomDropFiles
{
    Q_OBJECT
public:
    using TShCustomDropFiles::TShCustomDropFiles;
};
