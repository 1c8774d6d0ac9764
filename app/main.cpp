// The application's entry, called by the engine.
