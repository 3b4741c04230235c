// Reading records that come from outside (the website, the document store,
// the device's storage): a reader never throws, and each helper says what a
// value of the wrong kind reads as, so every screen reads a field alike.

export type Json = Record<string, unknown>;

export const isObject = (value: unknown): value is Json => typeof value === 'object' && value !== null && !Array.isArray(value);

/** The fields of a record; anything else has none. */
export const fields = (value: unknown): Json => (isObject(value) ? value : {});

/** Text as sent; anything else is empty. */
export const text = (value: unknown): string => (typeof value === 'string' ? value : '');

/** Text without its outer white space; anything else is empty. */
export const trimmed = (value: unknown): string => (typeof value === 'string' ? value.trim() : '');

/** Text as sent, even empty; anything else is null. */
export const textOrNull = (value: unknown): string | null => (typeof value === 'string' ? value : null);

/** Text that is not empty; anything else is null. */
export const nonEmpty = (value: unknown): string | null => (typeof value === 'string' && value !== '' ? value : null);

/** Text with something besides white space, as sent; anything else is null. */
export const nonBlank = (value: unknown): string | null => (typeof value === 'string' && value.trim() !== '' ? value : null);

/** Whether the value is text with something besides white space. */
export const hasText = (value: unknown): value is string => typeof value === 'string' && value.trim() !== '';

/** Text, numbers and true/false as written ("42"); anything else is empty. */
export function written(value: unknown): string {
	if (typeof value === 'string') return value;
	if ((typeof value === 'number' && Number.isFinite(value)) || typeof value === 'boolean') return String(value);
	return '';
}

export const isFiniteNumber = (value: unknown): value is number => typeof value === 'number' && Number.isFinite(value);

/** A finite number; anything else reads 0. */
export const num = (value: unknown): number => (isFiniteNumber(value) ? value : 0);

/** A finite number; anything else is null. */
export const numOrNull = (value: unknown): number | null => (isFiniteNumber(value) ? value : null);

/** The items of a list; anything else has none. */
export const items = (value: unknown): unknown[] => (Array.isArray(value) ? value : []);

/** The texts of a list, other items left out. */
export const texts = (value: unknown): string[] => items(value).filter((item): item is string => typeof item === 'string');
