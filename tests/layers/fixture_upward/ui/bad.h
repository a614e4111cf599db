// An upward include: the screen layer using a record store.
#include "storage/store.h"
