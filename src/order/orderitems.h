#pragma once

#include "orderitem.h"

#include <vector>

namespace cmcheck {

class PictureListModel;

// Which rows of the picture list go into an order.
enum class OrderRows { Ticked, All };

// The pictures of the list, in list order, with the cells an order needs.
[[nodiscard]] std::vector<OrderItem> orderItems(const PictureListModel& pictures, OrderRows rows);

} // namespace cmcheck
