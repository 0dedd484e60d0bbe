// The test programs' precompiled GoogleTest header is built with this unit;
// it has no code of its own.
