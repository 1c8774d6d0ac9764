// temporary: replaced by the engine layer
