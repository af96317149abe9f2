#pragma once
// Secrets never reach a log, a trace, an error text or a "last command" field: every
// text that may hold one passes through MaskSecrets first.

#include <QString>

namespace OvDBus {

inline constexpr char SecretMask[] = "********";

// The log-in command of the control keeps its form with the password replaced:
// PI_START(/NC, 001, "secret  ", _N_LOGIN_) -> PI_START(/NC, 001, "********", _N_LOGIN_).
// Every other text is returned unchanged.
QString MaskSecrets(const QString &text);

} // namespace OvDBus
