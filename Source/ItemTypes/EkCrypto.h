#pragma once
// The cipher of the compressed document body: the LBC block cipher (a 128-bit
// Feistel cipher on 32-bit words) in cipher block chaining mode, with an enciphered
// first block taken from the millisecond timer and a final block that carries the
// count of its valid bytes.
//
// This is obfuscation, not protection: the key is drawn per file and stored in clear
// in front of the body, so anybody holding the file can read it. There is no integrity
// check either; a wrong key deciphers to garbage that only the inflater rejects.

#include "Common/EkCommon.h"

#include <QByteArray>
#include <array>

class QIODevice;

// A damaged enciphered stream: "Invalid file format".
class ECipherException : public Exception
{
public:
    ECipherException();
};

// The key length in bytes of every document key.
inline constexpr int KeySize = 16;

using TCipherKey = QByteArray;
using TCipherBlock = std::array<quint32, 4>;

// A new key of KeySize random bytes.
TCipherKey NewKey();

// The block cipher with its expanded key. Rounds are clamped to 4..16.
class TLbcCipher
{
public:
    TLbcCipher(const TCipherKey &Key, int Rounds, bool Encrypt);

    // Enciphers or deciphers one block of four little-endian words in place.
    void Process(TCipherBlock &Block) const;
    int Rounds() const { return FRounds; }

private:
    int FRounds;
    std::array<quint32, 32> FRoundKeys {};
};

// Enciphers Source from its current position to its end into Dest: the initial block,
// the whole blocks, then the final block; n input bytes give n - n % 16 + 32 bytes.
// The key must be KeySize bytes (an assertion otherwise).
void EncryptStream(QIODevice &Source, QIODevice &Dest, const TCipherKey &Key);
// The inverse. Fewer than two blocks, or a final block whose count byte is above 15,
// raise ECipherException; bytes after the last whole block are not read.
void DecryptStream(QIODevice &Source, QIODevice &Dest, const TCipherKey &Key);

// The same on memory; Timer is the plain initial block (four timer readings).
QByteArray EncryptBuffer(const QByteArray &Plain, const TCipherKey &Key, const TCipherBlock &Timer);
QByteArray DecryptBuffer(const QByteArray &Cipher, const TCipherKey &Key);
