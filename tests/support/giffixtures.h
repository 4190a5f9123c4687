#pragma once

#include <QByteArray>

namespace cmcheck::test {

} // namespace cmcheck::test
