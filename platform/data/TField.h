// TField: one column of a dataset, read at the dataset's current record.
// Name, type and size come from the table or the statement's result; AsString gives UTF-8 text
// (empty for null), AsInteger the whole number (0 when empty).
#pragma once

#include <cstdint>
#include <string>

namespace qel::data {

class TDataSet;

enum class TFieldType {
    Unknown,
    String,
    Memo,
    Integer,
    SmallInt,
    AutoInc,
    Float,
    Currency,
    Boolean,
    Date,
    Time,
    DateTime,
    Bcd,
    Blob,
    Bytes
};

class TField
{
public:
    TField(TDataSet* owner, int index, std::string name, TFieldType type, int size);

    const std::string& FieldName() const { return m_name; }
    TFieldType DataType() const { return m_type; }
    int Size() const { return m_size; } // characters of a text field, 0 where none applies
    int Index() const { return m_index; }
    TDataSet* DataSet() const { return m_owner; }

    // Value at the dataset's current record; empty/0/true when the dataset has no current record.
    bool IsNull() const;
    std::string AsString() const;
    std::int32_t AsInteger() const;

private:
    TDataSet* m_owner;
    int m_index;
    std::string m_name;
    TFieldType m_type;
    int m_size;
};

} // namespace qel::data
