#pragma once

// The conflict resolver opened from the classic screen for one conflicted file.

#include "git/RepositorySnapshot.h"

class QWidget;

namespace corvant {

class AppController;
class ConflictResolverDialog;

namespace flows {

// Opens the resolver for `change` on `parent`. A save that resolves the file reloads the
// repository with a message that tells the user to complete the operation; closing without
// saving reloads it and keeps the status line. A file the resolver cannot write can be marked
// resolved as it is, through the action runner. Null without an open repository, while an
// operation runs or without a parent.
ConflictResolverDialog* showConflictResolver(AppController& controller, QWidget* parent,
                                             const GitChange& change);

// Conflicted files that the controller is asked to stage open the resolver on `parent`.
void bindConflictResolver(AppController& controller, QWidget* parent);

} // namespace flows
} // namespace corvant
