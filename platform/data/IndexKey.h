// IndexKey: the keys of index orders, seeks and ranges: one value per index field (KeyPart)
// and the byte code of a whole key (Key), whose byte order is the order of the keys.
// Usage: Key k; k.push_back(KeyPart{KeyPart::Kind::Text, 0, "ab"}); compare(k.bytes(), other);
#pragma once

#include <initializer_list>
#include <string>

namespace qel::data {

// One field's part of a key.
struct KeyPart
{
    enum class Kind { Null, Number, Text };
    Kind kind = Kind::Null;
    double number = 0;
    std::string text; // folded when the index is case-insensitive
};

// A key of one or more fields, encoded so that comparing the bytes compares the fields in
// order: a null is 00; a number 01 and eight bytes that order like the value; a text 02, its
// bytes with 00 written as 00 01, and the end mark 00 00. Each field's code is self-delimiting,
// so a key of the first m fields compares against a full key on those m fields alone.
class Key
{
public:
    Key() = default;
    Key(std::initializer_list<KeyPart> parts);
    void push_back(const KeyPart& part);
    // Appends the code of one field to out (the encoding above).
    static void encode(const KeyPart& part, std::string& out);
    std::size_t size() const { return m_fields; } // number of fields
    const std::string& bytes() const { return m_bytes; }

private:
    std::string m_bytes;
    std::size_t m_fields = 0;
};

} // namespace qel::data
