/*
 * Appends the index in parentheses to the converted out-of-range message.
 */
#include "platform/core/Exception.h"

#include "platform/core/Cp932.h"

EListError EListError::IndexOutOfBounds(int index)
{
    return EListError(SJ("リストのインデックスが範囲を超えています (") + std::to_string(index) + ")");
}
