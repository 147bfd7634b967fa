/*
 * Deciphers a report piece by piece. Update first tops up the bytes left from earlier pieces to a
 * whole block and deciphers that block. It then deciphers the whole blocks of the new piece and
 * keeps the rest, under 16 bytes, in waiting_. Finish reads that rest by the tail rule.
 * CipherState carries the chaining value between calls, so pieces must come in order.
 */
#include "report/decipher_stream.h"

#include <algorithm>

#include "report/cipher_state.h"
#include "report/crypto.h"

DecipherStream::DecipherStream(std::string_view keyText, std::string_view iv, std::string_view digestName)
    : state_(std::make_unique<CipherState>())
{
    state_->Initialise(keyText, iv, digestName);
    waiting_.reserve(kAesBlockSize);
}

DecipherStream::~DecipherStream() = default;

std::string_view DecipherStream::Update(std::string_view cipher)
{
    plain_.clear();
    if (!waiting_.empty()) {
        // For example, with 10 bytes waiting and a piece of 20, 6 bytes complete a block and 14
        // are left to wait.
        std::size_t taken = std::min(kAesBlockSize - waiting_.size(), cipher.size());
        waiting_.append(cipher.substr(0, taken));
        cipher.remove_prefix(taken);
        if (waiting_.size() < kAesBlockSize)
            return {};
        plain_.resize(kAesBlockSize);
        state_->DecipherBlocks(waiting_.data(), plain_.data(), kAesBlockSize);
        waiting_.clear();
    }
    std::size_t whole = cipher.size() / kAesBlockSize * kAesBlockSize;
    std::size_t before = plain_.size();
    plain_.resize(before + whole);
    state_->DecipherBlocks(cipher.data(), plain_.data() + before, whole);
    waiting_.assign(cipher.substr(whole));
    return plain_;
}

std::string_view DecipherStream::Finish()
{
    plain_.resize(waiting_.size());
    state_->DecipherTail(waiting_.data(), plain_.data(), waiting_.size());
    waiting_.clear();
    return plain_;
}
