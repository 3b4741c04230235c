// Work that can wait until the screen has painted: a task queued from the
// next frame's callback runs just after that frame, never inside it.

/** Resolves just after the next frame is painted. */
export const afterPaint = (): Promise<void> => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve)));
