#pragma once

#include "platform/db/DbError.h"

#include <QString>

#include <gtest/gtest.h>

namespace kv::test {

// A write over a row another workstation changed since it was read must be
// refused as such and say what the other stored (`told`, as the message
// writes it), never write over it.
template <class Write>
void expectRefusedAsChangedElsewhere(Write&& write, const char* told)
{
    try {
        write();
        ADD_FAILURE() << "written over another workstation's change";
    } catch (const kv::db::DbError& error) {
        EXPECT_EQ(error.kind(), kv::db::DbError::Kind::Changed);
        EXPECT_TRUE(error.text().contains(QString::fromUtf8(told))) << error.text().toStdString();
    }
}

} // namespace kv::test
