#pragma once
// The log-in to the control: an action whose picture shows the control's access level
// (a key with the level's number) and whose hint reads "AccessLevel=" and the level. It
// is enabled while the control link is bound; triggered, it asks for the password and
// sends the typed text to the control (a cancelled prompt sends nothing). When the control
// does not take it (its level stays, or the link refuses the write) the operator is told.
// The password is never kept.

#include <QAction>
#include <QIcon>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <optional>

class TdmSinumerik;

class TAccessLevelAction : public QAction
{
    Q_OBJECT
public:
    // Follows State's link and access level until it goes (State outlives the action).
    explicit TAccessLevelAction(TdmSinumerik &State, QObject *Parent = nullptr);
    ~TAccessLevelAction() override;

    // The prompt; by default the password dialog over the active window.
    std::function<std::optional<QString>()> AskPassword;
    // Enabled state, picture and hint from the module's state.
    void Update();

    // How long the control may take to answer a log-in with a new level. Its new level
    // comes back over its hot link within a few tenths of a second (the simulated
    // control's within half a second on a loaded machine), so a password it does not take
    // is told after one second, not kept waiting for.
    int AnswerMs = 1000;
    // The note that the password was not taken; by default a box over the window the
    // log-in came from, which does not take the keyboard (it comes after a while, when the
    // operator may type elsewhere already).
    std::function<void(const QString &Text)> OnRefused;
    // A new level that comes after all (a control slower than the answer time): the note
    // told is withdrawn; by default its box closes.
    std::function<void()> OnRefusalWithdrawn;
    // The answer time is over: without a new level the password was not taken.
    void AnswerTimeOver();
    bool AwaitingAnswer() const { return FAwaiting; }

    // The picture of a level: a key and the level's number, 24 x 24.
    static QIcon LevelIcon(int Level);

private:
    void LogIn();
    void Refused(const QString &Why);
    TdmSinumerik &FState;
    QTimer FAnswer;
    int FLevelBefore = 0;
    bool FAwaiting = false;
    // A refusal was told and no level came since.
    bool FRefusalTold = false;
    QPointer<QMessageBox> FRefusalBox;
};
